// The addresses keppu --join takes.
#include "server/terminal_join.h"

#include <gtest/gtest.h>

namespace {

// Runs read_room_url over a table of links, some to be taken and some refused, and compares the
// host, port, TLS choice and token it fills in for those taken. The scheme decides both TLS and
// the port used when the link names none.
struct UrlCase {
    const char* url;
    bool taken;
    const char* host;
    int port;
    bool tls;
    const char* token;
};

TEST(RoomUrlTest, ReadsTheServerAndTheRoomOfALink) {
    // http and ws give port 80 without TLS, https and wss 443 with it. A port may be left out with
    // its colon, but "h:" with nothing after it is refused, as are 0, 99999 and "8x". Brackets are
    // dropped from the host and must hold an IPv6 address, so "[h]" fails. A link without a token
    // is taken with an empty one, while a token that is short or has a letter beyond f refuses the
    // whole link.
    const UrlCase cases[] = {
        {"http://127.0.0.1:8080/#00112233445566778899aabbccddeeff", true, "127.0.0.1", 8080, false,
         "00112233445566778899aabbccddeeff"},
        {"http://example.org/", true, "example.org", 80, false, ""},
        {"ws://h:1/room", true, "h", 1, false, ""},
        {"https://keppu.example.org/#00112233445566778899aabbccddeeff", true, "keppu.example.org", 443, true,
         "00112233445566778899aabbccddeeff"},
        {"https://h:8443/", true, "h", 8443, true, ""},
        {"wss://h/room", true, "h", 443, true, ""},
        {"ws://[::1]:8080/#00112233445566778899aabbccddeeff", true, "::1", 8080, false,
         "00112233445566778899aabbccddeeff"},
        {"https://[::1]/#00112233445566778899aabbccddeeff", true, "::1", 443, true,
         "00112233445566778899aabbccddeeff"},
        {"http://[2001:db8::7]/", true, "2001:db8::7", 80, false, ""},
        {"wss://[fe80::1]:8443/", true, "fe80::1", 8443, true, ""},
        {"http://[::1/", false, "", 0, false, ""},
        {"http://[::1]x/", false, "", 0, false, ""},
        {"http://[::1]:/", false, "", 0, false, ""},
        {"http://[]:80/", false, "", 0, false, ""},
        {"http://[h]:80/", false, "", 0, false, ""},
        {"http://::1:80/", false, "", 0, false, ""},
        {"http://h]:80/", false, "", 0, false, ""},
        {"http://h:8080/#short", false, "", 0, false, ""},
        {"http://h:8080/#00112233445566778899aabbccddeefg", false, "", 0, false, ""},
        {"https://h/#short", false, "", 0, false, ""},
        {"ftp://h/", false, "", 0, false, ""},
        {"httpss://h/", false, "", 0, false, ""},
        {"h:8080", false, "", 0, false, ""},
        {"http://:8080/", false, "", 0, false, ""},
        {"https://:443/", false, "", 0, false, ""},
        {"http://h:0/", false, "", 0, false, ""},
        {"http://h:99999/", false, "", 0, false, ""},
        {"http://h:8x/", false, "", 0, false, ""},
        {"http://h:/", false, "", 0, false, ""},
    };
    for (const UrlCase& c : cases) {
        // A fresh address for each link, so nothing read from the one before can make a later case
        // pass.
        RoomAddress a;
        EXPECT_EQ(read_room_url(c.url, a), c.taken) << c.url;
        // For a refused link only the return value counts; the empty host and port 0 in its row
        // are fillers, not expectations.
        if (!c.taken) continue;
        EXPECT_EQ(a.host, c.host) << c.url;
        EXPECT_EQ(a.port, c.port) << c.url;
        EXPECT_EQ(a.tls, c.tls) << c.url;
        EXPECT_EQ(a.token_hex, c.token) << c.url;
    }
}

}  // namespace
