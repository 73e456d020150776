// The room console: the game of one room of the server, in a process of its
// own. The screen goes out after each present and the tones with the times
// of the room's clock, over one descriptor (a socketpair with the server);
// keys come in over it, each marked with the participant's seat, and only
// those the game heeds now (tui/backend.h, keys_from) are read.
#pragma once

#include <cstdint>

#include "tui/backend.h"

extern const ConsoleBackend ROOM_BACKEND;

// Talks over fd from now on. fixed_time_of_day >= 0 replaces the calendar
// (for tests that replay a room's game on the headless console).
void attach_room(int fd, int32_t fixed_time_of_day);

// The player table as a room's seats need it: how many slots the game has
// and which of them humans play (bit s-1 for slot s).
struct RoomSlots {
    uint8_t count;
    uint8_t humans;
};
// The game's reading of its table, asked at each present: a change goes
// to the server before the screen that shows it.
void watch_room_slots(RoomSlots (*read)());

// Whose key counts, given the player the game heeds (0: the host's turn)
// and the key's sender (a seat or'ed with KEY_FROM_HOST): in a player's
// turn that player, and the host's Esc; otherwise only the host.
bool room_key_heard(int keys_from, uint8_t sender, const uint8_t* key, int size);
