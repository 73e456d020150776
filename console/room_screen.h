// A room's screen as its participants see it: the cells, the width and the
// cursor, carried by MSG_SCREEN messages (room_protocol.h). The game's side
// sends the changes after each present; the server and every client keep a
// copy by applying them.
//
// MSG_SCREEN payload: u8 flags (SCREEN_FULL: blank the screen first),
// u8 columns (40 or 80), u8 cursor column, u8 cursor row (1-based), u8 cursor
// shown, then runs: u8 row 0..24, u8 column 0..columns-1, u8 count >= 1 and
// count cells of two bytes (CP437 character, attribute).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tui/console.h"

inline constexpr uint8_t SCREEN_FULL = 0x01;

struct RoomScreen {
    uint8_t columns = MODE_40;
    uint8_t cursor_x = 1, cursor_y = 1;
    bool cursor_shown = false;
    ScreenCell cells[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
};

// Every cell a grey-on-black blank.
void blank_room_screen(RoomScreen& screen);

// The message (kind byte and payload) that turns before into after: all of
// it when full, else only the changed cells; empty when nothing changed.
std::string screen_message(const RoomScreen& before, const RoomScreen& after, bool full);

// Applies a MSG_SCREEN payload after checking all of it; false, and the
// screen unchanged, for one that is not well formed.
bool apply_screen_payload(RoomScreen& screen, const uint8_t* payload, size_t size);

// The rows as UTF-8, one a line, as the headless console prints them.
std::string room_screen_text(const RoomScreen& screen);
