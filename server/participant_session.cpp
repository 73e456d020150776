/*
 * Turns an accepted upgrade into one participant's WebSocket and runs it through asynchronous
 * handlers. The read loop checks each message, uses the first to enter a room and hands later ones
 * to that room; what the room sends back goes through a queue with one write under way at a time.
 * Ending is a chain: finish or refuse marks the session as closing, what is left of the queue is
 * written, close sends the close frame, and gone leaves the room once. Each pending handler holds
 * a shared pointer, which keeps the session alive between operations.
 */
#include "server/participant_session.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>

#include "console/room_protocol.h"
#include "server/rooms.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Messages a connection may still send now; refilled with time.
struct RateBucket {
    double tokens = MESSAGE_BURST;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    // Spends one token if there is a whole one. At 40 a second, an emptied bucket allows a message
    // again after 25 ms and is full at 80 after 2 s; the cap keeps a long silence from saving up
    // more.
    bool take() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        tokens = std::min(MESSAGE_BURST, tokens + seconds * MESSAGES_PER_SECOND);
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }
};

class Session : public RoomLink, public std::enable_shared_from_this<Session> {
public:
    Session(asio::ip::tcp::socket socket, std::string peer) : ws_(std::move(socket)), peer_(std::move(peer)) {}

    void start(beast::http::request<beast::http::string_body> request) {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(MAX_MESSAGE);
        ws_.binary(true);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->gone();
            self->read();
        });
    }

    void send(std::shared_ptr<const std::string> message) override {
        if (closing_) return;
        // The message that would pass the limit is dropped, but those queued before it are still
        // written ahead of the close.
        if (queued_ + message->size() > MAX_QUEUED_BYTES) return finish("too slow to read", static_cast<uint16_t>(websocket::close_code::normal));
        queued_ += message->size();
        queue_.push_back(std::move(message));
        // A size of one means no write was under way; otherwise write's handler reaches this
        // message by itself.
        if (queue_.size() == 1) write();
    }

    void finish(const char* reason, uint16_t close_code) override {
        if (closing_) return;
        closing_ = true;
        close_reason_ = reason;
        code_ = static_cast<websocket::close_code>(close_code);
        // With messages still queued, write's handler closes after the last of them.
        if (queue_.empty()) close();
    }

private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->gone();
            self->take();
            if (!self->closing_) self->read();
        });
    }

    void take() {
        auto data = buffer_.data();
        const uint8_t* m = static_cast<const uint8_t*>(data.data());
        size_t size = data.size();
        // The empty message is turned away first, so first_message can read m[0]. Every message
        // that gets past this check costs a token, the first one included.
        if (!ws_.got_binary() || size == 0) refuse("not a message of the protocol");
        else if (!bucket_.take()) refuse("too many messages");
        else if (!room_) first_message(m, size);
        else if (!take_participant_message(*room_, id_, m, size)) refuse("a malformed message");
        buffer_.consume(buffer_.size());
    }

    void first_message(const uint8_t* m, size_t size) {
        if (m[0] == MSG_CREATE) return create(std::string(reinterpret_cast<const char*>(m + 1), size - 1));
        if (m[0] != MSG_JOIN || (size != 1 + TOKEN_BYTES && size != 1 + 2 * TOKEN_BYTES))
            return refuse("no room asked for");
        Token token, secret;
        std::copy(m + 1, m + 1 + TOKEN_BYTES, token.begin());
        auto room = find_room(token);
        if (!room) return refuse("an unknown room");
        bool returning = size == 1 + 2 * TOKEN_BYTES;
        if (returning) std::copy(m + 1 + TOKEN_BYTES, m + size, secret.begin());
        enter(room, returning ? &secret : nullptr);
    }

    void create(const std::string& map) {
        auto room = open_room(map);
        if (!room) return refuse("no room could be opened with that map");
        enter(room, nullptr);
    }

    void enter(const std::shared_ptr<Room>& room, const Token* secret) {
        // An id of 0 means not admitted. room_ is set only afterwards, so gone does not call leave
        // for a session that never got in.
        uint8_t id = admit(*room, shared_from_this(), secret);
        if (id == 0) return refuse(secret ? "an unknown seat secret" : "the room is full");
        room_ = room;
        id_ = id;
    }

    void refuse(const char* reason) {
        std::fprintf(stderr, "keppu: connection from %s refused: %s\n", peer_.c_str(), reason);
        // What is queued is not sent any more, but a write under way keeps its buffer.
        while (queue_.size() > 1) {
            queued_ -= queue_.back()->size();
            queue_.pop_back();
        }
        // finish returns at once while closing_ is set, so it is cleared to let the refusal's
        // reason and code through. closed_ still keeps a close already begun from being started
        // again.
        closing_ = false;
        finish(reason, static_cast<uint16_t>(websocket::close_code::policy_error));
    }

    void write() {
        // The buffer points into the front message, which therefore stays queued until the handler
        // runs.
        ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->gone();
            self->queued_ -= self->queue_.front()->size();
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->write();
            else if (self->closing_) self->close();
        });
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        ws_.async_close(websocket::close_reason(code_, close_reason_),
                        [self = shared_from_this()](beast::error_code) { self->gone(); });
    }

    void gone() {
        // The read, write and close handlers can all end here; only the first leaves the room.
        if (left_) return;
        left_ = true;
        closing_ = true;
        if (room_) leave(*room_, id_, this);
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::string peer_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    size_t queued_ = 0;
    bool closing_ = false, closed_ = false, left_ = false;
    const char* close_reason_ = "";
    websocket::close_code code_ = websocket::close_code::normal;
    RateBucket bucket_;
    std::shared_ptr<Room> room_;
    uint8_t id_ = 0;
};

}  // namespace

void start_participant_session(asio::ip::tcp::socket socket,
                               beast::http::request<beast::http::string_body> request, std::string peer) {
    // No one keeps this pointer: the handlers started by start hold the session from here on. It
    // must be a shared_ptr before start runs, as shared_from_this needs one.
    std::make_shared<Session>(std::move(socket), std::move(peer))->start(std::move(request));
}
