// The room client's connection to a host that takes it and never answers.
#include "server/room_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace
