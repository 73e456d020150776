// keppu --serve: the browser site and the game rooms on one port.
#pragma once

#include <cstdint>
#include <string>

struct ServeOptions {
    std::string address;  // to listen on
    int port;             // 0: any free one
    std::string site;     // the site's folder; empty: KEPPU_SITE or build/web/site
    int32_t fixed_time;   // every room's time of day; -1: the calendar's
    int idle_close_s;     // a room no one is in closes after this
    int hang_limit_s;     // a room's game that leaves keys unread this long, saying nothing, has hung
};

// Serves until SIGINT or SIGTERM; prints the address it listens on first.
// The exit status.
int serve(const ServeOptions& options);
