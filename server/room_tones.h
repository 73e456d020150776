// When a room's tones are to sound here: the room stamps each with its own
// clock, and they come over the network at uneven times, bunched or late.
// The first tone of a sound (after a quiet while) anchors the room's clock
// to this one a little ahead of now; the tones after it keep the room's
// spacing, so their order and lengths are the room's own.
#pragma once

#include <cstdint>

inline constexpr int64_t ROOM_TONE_MARGIN_NS = 40'000'000;     // room for the network's jitter
inline constexpr int64_t ROOM_TONE_QUIET_NS = 1'000'000'000;   // a silence this old ends a sound
inline constexpr int64_t ROOM_TONE_AHEAD_NS = 2'000'000'000;   // no stamp is believed further ahead

struct RoomTonePlan {
    bool anchored = false;
    int64_t offset_ns = 0;   // this clock's time at the room's 0
    int64_t last_at_ns = 0;  // the last tone's time here
    bool last_silent = true;
};

// The CLOCK_MONOTONIC time for a tone stamped at_ms by the room that came
// at now_ns; never before now, never before the tone before it.
int64_t schedule_room_tone(RoomTonePlan& plan, int64_t at_ms, int hz, int64_t now_ns);
