// The room client's connection to a host that takes it and never answers.
#include "server/room_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <mutex>
#include <thread>

#include "console/room_protocol.h"

namespace {

// A listening socket on 127.0.0.1 that never accepts: the kernel completes
// the connections, nothing ever answers them.
struct MuteListener {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    MuteListener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 && listen(fd, 8) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
    }
    ~MuteListener() { close(fd); }
};

TEST(RoomClientTest, AHostThatNeverAnswersIsGivenUpAtTheConnectionsLimit) {
    MuteListener mute;
    ASSERT_NE(mute.port, 0);
    for (bool tls : {false, true}) {
        RoomClient c;
        auto limit = std::chrono::milliseconds(300);
        bool in = tls ? client_connect_tls(c, "127.0.0.1", mute.port, limit)
                      : client_connect(c, "127.0.0.1", mute.port, "", limit);
        EXPECT_FALSE(in) << "tls " << tls;
        EXPECT_TRUE(c.timed_out) << "tls " << tls;
        // Not taken for a refusal of TLS: another try may be answered.
        EXPECT_EQ(c.tls_refused, "") << "tls " << tls;
    }
}

// A server that sends pings faster than it reads the pongs, until the
// client's answers no longer fit its socket; then, once told, it reads
// every frame the client sent and checks each is whole: a pong with the
// ping's payload, or a message.
struct PingFlood {
    static constexpr size_t PING_BYTES = 125;
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor{io, {boost::asio::ip::make_address("127.0.0.1"), 0}};
    std::atomic<bool> stuck{false}, read_now{false}, broken{false};
    std::atomic<int> messages{0};
    std::mutex taken;
    std::vector<std::string> payloads;
    std::thread thread;

    PingFlood() {
        // Small buffers on this end, so that the client's pongs soon have nowhere to go.
        acceptor.set_option(boost::asio::socket_base::receive_buffer_size(4096));
        thread = std::thread([this] { serve(); });
    }
    ~PingFlood() { thread.join(); }
    int port() const { return acceptor.local_endpoint().port(); }

    static std::string ping_payload() {
        std::string p;
        for (size_t i = 0; i < PING_BYTES; ++i) p.push_back(static_cast<char>('A' + i % 26));
        return p;
    }

    void serve() {
        namespace websocket = boost::beast::websocket;
        websocket::stream<boost::asio::ip::tcp::socket> ws(io);
        boost::system::error_code ec;
        acceptor.accept(ws.next_layer(), ec);
        if (!ec) ws.accept(ec);
        if (ec) return broken.store(true);
        int fd = ws.next_layer().native_handle();
        std::string ping = "\x89" + std::string(1, static_cast<char>(PING_BYTES)) + ping_payload();
        ws.next_layer().non_blocking(true);
        for (size_t sent = 0; !stuck;) {
            ssize_t n = ::send(fd, ping.data() + sent % ping.size(), ping.size() - sent % ping.size(), MSG_NOSIGNAL);
            if (n > 0) sent += n;
            else if (errno == EAGAIN) stuck = true;
            else return broken.store(true);
        }
        // The ping cut short stays so: the client's read waits for the rest.
        ws.next_layer().non_blocking(false);
        timeval wait{60, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        while (!read_now) std::this_thread::yield();
        std::string in;
        auto take = [&](size_t n) {
            char b[4096];
            while (in.size() < n) {
                ssize_t got = ::recv(fd, b, sizeof b, 0);
                if (got <= 0) return false;
                in.append(b, got);
            }
            return true;
        };
        // Frames until the client ends the connection; a broken one spoils the rest.
        for (size_t at = 0;; ) {
            if (!take(at + 2)) return;
            uint8_t op = in[at], len = in[at + 1];
            if (!(len & 0x80) || (len & 0x7F) > 125 || (op != 0x8A && op != 0x82)) return broken.store(true);
            size_t n = len & 0x7F;
            if (!take(at + 6 + n)) return;
            std::string payload = in.substr(at + 6, n);
            for (size_t i = 0; i < n; ++i) payload[i] = static_cast<char>(payload[i] ^ in[at + 2 + i % 4]);
            at += 6 + n;
            if (op == 0x8A && payload != ping_payload()) return broken.store(true);
            if (op == 0x82) {
                std::lock_guard<std::mutex> hold(taken);
                payloads.push_back(payload);
                ++messages;
            }
        }
    }
};

// Runs the client's connection until done() holds or the time is up.
bool run_client_until(RoomClient& c, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && !c.closed && std::chrono::steady_clock::now() < end) {
        c.io.restart();
        c.io.run_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Keys sent while the client's automatic pongs are stuck in its socket come
// after the pong being written, never inside it, and in the order typed.
TEST(RoomClientTest, KeysSentWhilePongsAreBackedUpStayWholeFramesInOrder) {
    PingFlood flood;
    RoomClient c;
    ASSERT_TRUE(client_connect(c, "127.0.0.1", flood.port()));
    int small = 4096;
    setsockopt(client_socket(c), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // The client answers pings until its answers are backed up in its socket.
    auto backed_up = [&] {
        int queued = 0;
        return flood.stuck && ioctl(client_socket(c), SIOCOUTQ, &queued) == 0 && queued > 0;
    };
    ASSERT_TRUE(run_client_until(c, backed_up)) << "broken " << flood.broken << " stuck " << flood.stuck << " closed " << c.closed;
    flood.read_now = true;
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        client_send_key(c, {'a' + i % 26});
        sent.push_back({static_cast<char>(MSG_KEY), static_cast<char>('a' + i % 26)});
    }
    run_client_until(c, [&] { return flood.broken || flood.messages == 40; });
    EXPECT_FALSE(flood.broken);
    client_close(c);
    std::lock_guard<std::mutex> hold(flood.taken);
    EXPECT_EQ(flood.payloads, sent);
}

}  // namespace
