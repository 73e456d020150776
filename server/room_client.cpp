/*
 * Plays a participant's side of the room protocol, plain or over TLS, behind calls that block.
 * There is no thread of its own: a plain connection's handlers run only while one of these calls
 * runs c.io, with one read kept pending, while over TLS messages are pulled one by one from the
 * module. Both ways end in take, which writes what a message says into the RoomClient's fields. A
 * connect comes first, then create or join, then sending and waiting; closed and bad_message tell
 * afterwards what went wrong.
 */
#include "server/room_client.h"

#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <deque>

#include "console/room_protocol.h"
#include "server/http_session.h"
#include "server/tls_module.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

using PlainWebSocket = websocket::stream<beast::tcp_stream>;

// Over TLS the module's link carries the room; ws then only made the TCP
// connection it took over.
struct ClientConnection {
    explicit ClientConnection(asio::io_context& io) : ws(io) {}
    ~ClientConnection() {
        // The link is set to null when client_close has closed it, so it is not closed twice.
        if (tls_link) tls->close(tls_link);
    }
    PlainWebSocket ws;
    const TlsLinkFunctions* tls = nullptr;
    TlsLink* tls_link = nullptr;
    // Messages to send, oldest first (one at a time, as client_send waits
    // for each); the front one is being written while writing. One asynchronous write at a time beside the read, whose
    // automatic pongs Beast then keeps apart from it; a synchronous write
    // would not be. (Over TLS the module does the same.)
    std::deque<std::string> outbox;
    bool writing = false;
};

namespace {
// How long a message may wait to be written before the connection counts
// as lost: a server that reads nothing for that long.
constexpr auto OUTBOX_WAIT = std::chrono::seconds(30);
}  // namespace

RoomClient::RoomClient() = default;
RoomClient::~RoomClient() = default;

namespace {

// Three bytes of table data, then three for each seat: id, seat and flags. Two seats make n = 9,
// read at offsets 3 and 6. The checks come before any field is written, so a malformed list leaves
// the old seating in place.
void take_seats(RoomClient& c, const uint8_t* p, size_t n) {
    if (n < 3 || (n - 3) % 3 != 0 || !slots_are_well_formed(p[1], p[2])) {
        c.bad_message = true;
        return;
    }
    c.keys_from = p[0];
    c.slot_count = p[1];
    c.human_slots = p[2];
    c.seats.clear();
    for (size_t at = 3; at < n; at += 3) c.seats.push_back({p[at], p[at + 1], p[at + 2]});
}

void take_map(RoomClient& c, const uint8_t* p, size_t n) {
    // The first byte is the length of the name and the map's bytes follow it. A name of 9 needs n
    // to be at least 10; at exactly 10 the map is empty.
    if (n < 1 || p[0] + 1u > n) {
        c.bad_message = true;
        return;
    }
    c.map_name.assign(reinterpret_cast<const char*>(p + 1), p[0]);
    c.map_bytes.assign(reinterpret_cast<const char*>(p + 1 + p[0]), n - 1 - p[0]);
}

// Each name ends in a newline, and text after the last newline is not taken: "a\nb\n" gives two
// names, "a\nb" only the first. An empty payload empties the list.
void take_maps(RoomClient& c, const uint8_t* p, size_t n) {
    c.maps.clear();
    std::string text(reinterpret_cast<const char*>(p), n);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        c.maps.push_back(text.substr(start, end - start));
}

// The token, one byte of id and the secret, with an exact size, so the copies stay within the
// message.
void take_welcome(RoomClient& c, const uint8_t* p, size_t n) {
    if (n != 2 * TOKEN_BYTES + 1) {
        c.bad_message = true;
        return;
    }
    std::copy(p, p + TOKEN_BYTES, c.token.begin());
    c.id = p[TOKEN_BYTES];
    std::copy(p + TOKEN_BYTES + 1, p + n, c.secret.begin());
}

// The first byte is the message's kind and the rest its payload. Something malformed only sets
// bad_message; the connection goes on and the caller has to look at the flag.
void take(RoomClient& c, const uint8_t* m, size_t size) {
    if (size == 0) {
        c.bad_message = true;
        return;
    }
    const uint8_t* p = m + 1;
    size_t n = size - 1;
    switch (m[0]) {
    case MSG_SCREEN:
        if (!apply_screen_payload(c.screen, p, n)) c.bad_message = true;
        // Counted even when the payload could not be applied, so a count above 0 does not by
        // itself mean a good screen.
        ++c.screens;
        c.screen_bytes += static_cast<long>(size);
        c.last_screen_size = static_cast<long>(size);
        if (c.screens == 1) c.first_screen_size = static_cast<long>(size);
        break;
    case MSG_TONE:
        // Eight bytes of time and two of pitch.
        if (n == 10) c.tones.push_back({get_i64(p), get_u16(p + 8)});
        else c.bad_message = true;
        break;
    case MSG_BELL: break;
    case MSG_WELCOME: take_welcome(c, p, n); break;
    case MSG_SEATS: take_seats(c, p, n); break;
    case MSG_MAPS: take_maps(c, p, n); break;
    case MSG_MAP: take_map(c, p, n); break;
    // 0xFF stands for an end message whose payload is not exactly one byte.
    case MSG_ENDED: c.ended = n == 1 ? p[0] : 0xFF; break;
    default: c.bad_message = true; break;
    }
}

// Takes one message and asks for the next, so a read is pending until one fails. The handlers keep
// references to c and ws, so both must stay in place while the read is pending.
void read_next(RoomClient& c, PlainWebSocket& ws) {
    ws.async_read(c.buffer, [&c, &ws](beast::error_code ec, size_t) {
        if (ec) {
            c.closed = true;
            // Over TLS the close frame may be followed by an untidy end of
            // the TLS stream rather than a clean close: the code still counts.
            if (ec == websocket::error::closed || ws.reason().code != websocket::close_code::none)
                c.close_code = ws.reason().code;
            // Lets a client_wait that is running the context return at once instead of at its time
            // limit.
            c.io.stop();
            return;
        }
        auto data = c.buffer.data();
        take(c, static_cast<const uint8_t*>(data.data()), data.size());
        c.buffer.consume(c.buffer.size());
        // client_wait sets until; stopping here returns control right after the message that
        // fulfilled it. The next read is started all the same and goes on when the context is next
        // restarted.
        if (c.until && c.until()) c.io.stop();
        read_next(c, ws);
    });
}

// Runs the connection's handlers until finished is set (or nothing is left to run).
void run_until(RoomClient& c, const bool& finished) {
    while (!finished) {
        // A context that was stopped or ran out of work runs nothing more until it is restarted.
        c.io.restart();
        if (c.io.run_one() == 0) return;
    }
}

// A step that ran out of the connection's time (the stream closed it).
void note_timeout(RoomClient& c, const beast::error_code& ec) {
    if (ec == beast::error::timeout) c.timed_out = true;
}

bool tcp_connect(RoomClient& c, beast::tcp_stream& stream, const std::string& host, int port,
                 std::chrono::milliseconds limit) {
    beast::error_code ec;
    asio::ip::tcp::resolver resolver(c.io);
    auto found = resolver.resolve(host, std::to_string(port), ec);
    if (ec) return false;
    // One deadline for the connect and every handshake after it.
    stream.expires_after(limit);
    bool finished = false;
    // The handler writes to this function's locals, which is why run_until goes on until it has
    // run or no work is left.
    stream.async_connect(found, [&](beast::error_code e, const asio::ip::tcp::endpoint&) {
        ec = e;
        finished = true;
    });
    run_until(c, finished);
    note_timeout(c, ec);
    if (!finished || ec) return false;
    // Keys are tiny messages, which would otherwise be held back to be sent together. A failure to
    // set this does not fail the connect.
    stream.socket().set_option(asio::ip::tcp::no_delay(true), ec);
    return true;
}

bool open_room(RoomClient& c, PlainWebSocket& ws, const std::string& host, int port, const std::string& origin) {
    ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty()) request.set(beast::http::field::origin, origin);
    }));
    ws.read_message_max(MAX_MESSAGE);
    ws.binary(true);
    beast::error_code ec;
    bool finished = false;
    // An IPv6 address goes bracketed into the Host field.
    std::string named = host.find(':') == std::string::npos ? host : "[" + host + "]";
    // For the host ::1 and port 8080 the field reads [::1]:8080.
    ws.async_handshake(named + ":" + std::to_string(port), ROOM_PATH, [&](beast::error_code e) {
        ec = e;
        finished = true;
    });
    run_until(c, finished);
    note_timeout(c, ec);
    if (!finished || ec) return false;
    // Connected: from here the connection lasts as long as the server keeps it.
    beast::get_lowest_layer(ws).expires_never();
    // Screen messages are applied to the screen already held, so it is blanked before the first
    // read can bring one.
    blank_room_screen(c.screen);
    read_next(c, ws);
    return true;
}

// Takes one message that came over TLS, waiting up to wait_ms for it;
// false when none came.
bool take_tls(RoomClient& c, int wait_ms) {
    const unsigned char* data = nullptr;
    size_t size = 0;
    int code = 0;
    int got = c.link->tls->read(c.link->tls_link, wait_ms, &data, &size, &code);
    // The end sets closed, which stops the loops of client_wait and client_poll; false without
    // closed means only that no message came in time.
    if (got == TLS_READ_ENDED) {
        c.closed = true;
        c.close_code = code;
    }
    if (got != TLS_READ_MESSAGE) return false;
    take(c, data, size);
    return true;
}

bool over_tls(const RoomClient& c) { return c.link && c.link->tls_link; }

}  // namespace

bool client_connect(RoomClient& c, const std::string& host, int port, const std::string& origin,
                    std::chrono::milliseconds limit) {
    c.timed_out = false;
    c.link = std::make_unique<ClientConnection>(c.io);
    auto& ws = c.link->ws;
    // The deadline set in tcp_connect stays on the stream through the WebSocket handshake, until
    // open_room lifts it.
    return tcp_connect(c, beast::get_lowest_layer(ws), host, port, limit) && open_room(c, ws, host, port, origin);
}

bool client_connect_tls(RoomClient& c, const std::string& host, int port, std::chrono::milliseconds limit) {
    c.tls_refused.clear();
    c.tls_again = false;
    c.timed_out = false;
    const TlsLinkFunctions* tls = tls_module(c.tls_refused);
    if (!tls) return false;
    auto end = std::chrono::steady_clock::now() + limit;
    c.link = std::make_unique<ClientConnection>(c.io);
    auto& tcp = beast::get_lowest_layer(c.link->ws);
    if (!tcp_connect(c, tcp, host, port, limit)) return false;
    // The second descriptor keeps the connection open when the stream closes its own, so the
    // module can take it over without Asio still watching it.
    int fd = dup(tcp.socket().native_handle());
    tcp.close();
    if (fd < 0) return false;
    // The handshakes have what is left of the limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    int opened = TLS_NO_ANSWER;
    c.link->tls = tls;
    c.link->tls_link = tls->open(fd, host.c_str(), port, ROOM_PATH, MAX_MESSAGE,
                                 static_cast<int>(std::max<long>(left.count(), 1)), &opened);
    if (!c.link->tls_link) return false;
    c.timed_out = opened == TLS_TIMED_OUT;
    // Only these two results fetch a reason, so after a timeout tls_refused stays empty. A link
    // that did not open is still kept in c.link and closed with it.
    if (opened == TLS_REFUSED || opened == TLS_REFUSED_AGAIN) {
        c.tls_refused = tls->refusal(c.link->tls_link);
        c.tls_again = opened == TLS_REFUSED_AGAIN;
    }
    if (opened != TLS_OPENED) return false;
    blank_room_screen(c.screen);
    return true;
}

int client_socket(RoomClient& c) {
    if (over_tls(c)) return c.link->tls->socket(c.link->tls_link);
    return beast::get_lowest_layer(c.link->ws).socket().native_handle();
}

namespace {

// Starts a write unless one is under way or nothing waits. The handler removes the written message
// and calls this again, so the outbox empties in order. Adding to the end of a deque does not move
// the front string, which the write is reading.
void write_next(RoomClient& c) {
    ClientConnection& link = *c.link;
    if (link.writing || link.outbox.empty()) return;
    link.writing = true;
    link.ws.async_write(asio::buffer(link.outbox.front()), [&c, &link](beast::error_code ec, size_t) {
        // Checked before link is touched, since the old connection is destroyed when it is
        // replaced.
        if (c.link.get() != &link) return;  // a connection since replaced
        link.writing = false;
        link.outbox.pop_front();
        if (ec) {
            link.outbox.clear();
            c.closed = true;
            return;
        }
        write_next(c);
    });
}

}  // namespace

// Tells nothing of failure itself: without a link or after the end the message is dropped, and a
// failed write shows in c.closed.
void client_send(RoomClient& c, const std::string& message) {
    if (!c.link || c.closed) return;
    if (over_tls(c)) {
        if (!c.link->tls->send(c.link->tls_link, message.data(), message.size())) c.closed = true;
        return;
    }
    ClientConnection& link = *c.link;
    link.outbox.push_back(message);
    write_next(c);
    // Written before this returns, as a blocking write would be, but through
    // the connection's handlers, pongs and all.
    auto end = std::chrono::steady_clock::now() + OUTBOX_WAIT;
    while (!link.outbox.empty() && !c.closed) {
        // Needed each round, as a read handler may have stopped the context in between.
        c.io.restart();
        // Zero handlers alone is not the timeout; the clock must have passed the end as well. The
        // 30 s cover the whole call, not each round.
        if (c.io.run_one_until(end) == 0 && std::chrono::steady_clock::now() >= end) {
            beast::error_code ec;
            beast::get_lowest_layer(link.ws).socket().close(ec);
            c.closed = true;
        }
    }
}

void client_send_key(RoomClient& c, std::initializer_list<int> bytes) {
    std::string m(1, static_cast<char>(MSG_KEY));
    for (int b : bytes) m.push_back(static_cast<char>(b));
    client_send(c, m);
}

void client_send_script_key(RoomClient& c, int key) {
    // Bit 0x100 marks an extended key, sent as a zero and then its scan code: 0x148 becomes 0,
    // 0x48.
    if (key & 0x100) client_send_key(c, {0, key & 0xFF});
    else client_send_key(c, {key});
}

// Returns early when the connection closes. The result is done() asked once more, so a condition
// met by the last message before the close still counts as true.
bool client_wait(RoomClient& c, std::function<bool()> done, std::chrono::milliseconds limit) {
    if (done()) return true;
    // Without this, run_for would keep running until the limit even after the awaited message had
    // come.
    c.until = done;
    auto end = std::chrono::steady_clock::now() + limit;
    while (!c.closed && !done() && std::chrono::steady_clock::now() < end) {
        if (over_tls(c)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            take_tls(c, static_cast<int>(std::max<long>(left.count(), 0)));
            continue;
        }
        c.io.restart();
        c.io.run_for(end - std::chrono::steady_clock::now());
    }
    // done may refer to the caller's locals, so it must not be asked after this returns.
    c.until = nullptr;
    return done();
}

void client_poll(RoomClient& c) {
    if (over_tls(c)) {
        // A wait of 0 takes what is there and ends at the first read without a message.
        while (!c.closed && take_tls(c, 0)) {}
        return;
    }
    c.io.restart();
    c.io.poll();
}

bool client_create(RoomClient& c, const std::string& map) {
    client_send(c, std::string(1, static_cast<char>(MSG_CREATE)) + map);
    // The welcome, the screen and the seats are separate messages, so all three are waited for, in
    // whatever order they come.
    return client_wait(c, [&c] { return c.id != 0 && c.screens > 0 && !c.seats.empty(); });
}

bool client_join(RoomClient& c, const Token& token, const Token* secret) {
    std::string m(1, static_cast<char>(MSG_JOIN));
    m.append(reinterpret_cast<const char*>(token.data()), token.size());
    // The secret makes the message longer by one token, and by that size the server tells a
    // returning participant from a new one.
    if (secret) m.append(reinterpret_cast<const char*>(secret->data()), secret->size());
    client_send(c, m);
    return client_wait(c, [&c] { return c.id != 0 && c.screens > 0 && !c.seats.empty(); });
}

// Null when the id has no seat. The pointer leads into c.seats and is good only until the next
// seat list is taken.
const SeatEntry* client_seat(const RoomClient& c, uint8_t id) {
    for (const SeatEntry& s : c.seats)
        if (s.id == id) return &s;
    return nullptr;
}

void client_close(RoomClient& c) {
    if (!c.link) return;
    if (over_tls(c)) {
        c.link->tls->close(c.link->tls_link);
        c.link->tls_link = nullptr;
        c.closed = true;
        return;
    }
    beast::error_code ec;
    auto& tcp = beast::get_lowest_layer(c.link->ws);
    tcp.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    tcp.close();
    // Closing the socket makes the pending read fail, and its handler sets closed. It is run here,
    // while the connection it refers to still exists.
    client_wait(c, [&c] { return c.closed; }, std::chrono::seconds(5));
}
