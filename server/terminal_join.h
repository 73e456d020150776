// keppu --join URL: a room drawn in this terminal by the game's own
// terminal console (its renderer, its key decoder, its sound), keys and
// mouse sent to the room. A URL without a room's token opens a new room
// with the maps folder's start map and prints its link first.
#pragma once

#include <string>

struct RoomAddress {
    std::string host;
    int port = 80;
    bool tls = false;       // https:// or wss://: through a TLS proxy
    std::string token_hex;  // empty: open a new room
};

// http://HOST[:PORT]/[#TOKEN] (also ws://), https://HOST[:PORT]/[#TOKEN]
// (also wss://, port 443 when not given); false for anything else.
bool read_room_url(const std::string& url, RoomAddress& address);

// The exit status. A lost connection is tried again, a second apart, for
// reconnect_s seconds.
int join_from_terminal(const std::string& url, int reconnect_s);
