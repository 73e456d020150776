// The server's rooms: each a game process of its own with the screen as
// its participants see it, the seating and the participants' connections.
// Everything runs on the server's one event loop.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "console/room_screen.h"
#include "server/room_process.h"
#include "server/room_token.h"
#include "server/seating.h"

// What a room needs of a participant's connection.
struct RoomLink {
    virtual ~RoomLink() = default;
    virtual void send(std::shared_ptr<const std::string> message) = 0;
    // Closes the connection after what is queued; the reason goes to the log
    // and, with the WebSocket close code, to the client.
    virtual void finish(const char* reason, uint16_t close_code) = 0;
};

struct RoomSettings {
    std::string folder;        // the server's folder of room folders
    int32_t fixed_time = -1;   // every room's time of day, for tests
    std::chrono::seconds idle_close{30 * 60};
    std::chrono::seconds hang_limit{30};
};

inline constexpr int MAX_ROOMS = 256;

struct Room {
    explicit Room(boost::asio::io_context& io) : pipe(io), idle(io) {}
    int number = 0;  // names the room in the log; the token never appears there
    Token token{};
    std::string folder;
    RoomProcess process;
    boost::asio::posix::stream_descriptor pipe;
    uint8_t chunk[4096];
    std::string input, output;
    bool writing = false;
    bool ended = false;
    RoomScreen screen;
    int keys_from = 0;
    Seating seating;
    std::map<uint8_t, std::shared_ptr<RoomLink>> links;  // by participant id, present ones
    boost::asio::steady_timer idle;
    std::chrono::steady_clock::time_point last_heard;
    bool stuck = false;
};

void setup_rooms(boost::asio::io_context& io, const RoomSettings& settings);
// Ends every room (at the server's end).
void close_all_rooms();
// Lets go of the event loop's timers, before the loop itself goes.
void release_rooms();
int room_count();

// A new room with the creator's start map (checked by the game's reader;
// empty: none); nullptr, told on stderr, when it cannot be.
std::shared_ptr<Room> open_room(const std::string& map_bytes);
std::shared_ptr<Room> find_room(const Token& token);

// Takes a participant in, new or returning with their secret (nullptr:
// new); 0 when the room is full or the secret is unknown. Sends the
// welcome and the screen. A seat's connection still open when its secret
// comes again is closed: one seat never has two.
uint8_t admit(Room& room, std::shared_ptr<RoomLink> link, const Token* secret);
// The participant's connection has gone (only if it is still theirs).
void leave(Room& room, uint8_t id, const RoomLink* link);
// A participant's message after the first; false for one that is not
// well formed or not theirs to send, and the connection is to close.
bool take_participant_message(Room& room, uint8_t id, const uint8_t* message, size_t size);
