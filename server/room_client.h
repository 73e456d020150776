// A scripted participant of a room, for the tests and the benchmark: it
// connects, creates or joins, sends keys and keeps the room's screen, the
// seating and what else the server sent, as any client would.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/room_screen.h"
#include "server/room_token.h"

struct SeatEntry {
    uint8_t id, seat, flags;
};

struct ClientTone {
    int64_t at_ms;
    int hz;
};

// The WebSocket to the server, plain or over TLS (room_client.cpp).
struct ClientConnection;

struct RoomClient {
    RoomClient();
    ~RoomClient();
    boost::asio::io_context io;
    std::unique_ptr<ClientConnection> link;
    boost::beast::flat_buffer buffer;
    RoomScreen screen;
    Token token{}, secret{};
    uint8_t id = 0;
    int keys_from = -1;
    int slot_count = -1;       // the player table, as the seat list says
    uint8_t human_slots = 0;   // bit s-1 for slot s
    std::vector<SeatEntry> seats;
    std::vector<ClientTone> tones;
    std::vector<std::string> maps;
    std::string map_name, map_bytes;
    long screens = 0;         // screen messages taken
    long screen_bytes = 0;    // their size, kind byte and all
    long last_screen_size = 0;
    long first_screen_size = 0;  // the whole screen a newcomer gets
    uint8_t ended = 0;        // ROOM_END_* once told
    bool closed = false;      // the connection has ended
    int close_code = 0;       // the server's WebSocket close code, once closed by it
    bool bad_message = false; // the server sent something malformed
    std::string tls_refused;  // why the TLS handshake failed, when it did (client_connect_tls)
    bool tls_again = false;   // it failed as the connection ended, which another try may not meet
    bool timed_out = false;   // the connect or a handshake took longer than its limit
    std::function<bool()> until;
};

// How long the connect and the handshakes may take together unless told:
// a proxy or host that takes the connection and never answers is given up.
constexpr std::chrono::milliseconds CLIENT_CONNECT_LIMIT = std::chrono::seconds(10);

// Connects to the room path of host:port; origin, when not empty, is sent
// as a browser would. False when the server refused, or did not answer
// within limit (timed_out then).
bool client_connect(RoomClient& client, const std::string& host, int port, const std::string& origin = "",
                    std::chrono::milliseconds limit = CLIENT_CONNECT_LIMIT);
// The same through TLS (server/client_tls.h, loaded then). Where the TLS
// handshake failed (the certificate refused, no TLS spoken) or TLS is not
// available (its module missing) tls_refused says why; a server that did
// not answer leaves it empty.
bool client_connect_tls(RoomClient& client, const std::string& host, int port,
                        std::chrono::milliseconds limit = CLIENT_CONNECT_LIMIT);
// The connection's descriptor, which a wait for input may watch.
int client_socket(RoomClient& client);
// Sends the message through one asynchronous write, after any still
// going, and returns once it is written (the connection's handlers run
// meanwhile); one the server leaves unread for 30 s closes the connection.
void client_send(RoomClient& client, const std::string& message);
void client_send_key(RoomClient& client, std::initializer_list<int> bytes);
// A key of the headless console's scripts: a code, or ext(scan).
void client_send_script_key(RoomClient& client, int key);
// Takes the server's messages until done() holds or the time is up; done()
// is asked after each message. False when the time ran out first.
bool client_wait(RoomClient& client, std::function<bool()> done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));
// Takes the messages that are there, without waiting.
void client_poll(RoomClient& client);
// Creates a room (with no start map when map is empty) or joins one, and
// waits for the welcome and the first screen.
bool client_create(RoomClient& client, const std::string& map);
bool client_join(RoomClient& client, const Token& token, const Token* secret);
// The host's seat and role flags of this client.
const SeatEntry* client_seat(const RoomClient& client, uint8_t id);
void client_close(RoomClient& client);
