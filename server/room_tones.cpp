#include "server/room_tones.h"

#include <algorithm>

int64_t schedule_room_tone(RoomTonePlan& plan, int64_t at_ms, int hz, int64_t now_ns) {
    int64_t stamp_ns = at_ms * 1'000'000;
    bool quiet = plan.last_silent && now_ns > plan.last_at_ns + ROOM_TONE_QUIET_NS;
    int64_t at = plan.offset_ns + stamp_ns;
    // A new sound, or a stamp that cannot belong to this one: anchor anew.
    if (!plan.anchored || quiet || at > now_ns + ROOM_TONE_AHEAD_NS || at < plan.last_at_ns) {
        plan.anchored = true;
        plan.offset_ns = now_ns + ROOM_TONE_MARGIN_NS - stamp_ns;
        at = now_ns + ROOM_TONE_MARGIN_NS;
    }
    // Later than the margin allowed: the rest of the sound moves with it.
    if (at < now_ns) {
        plan.offset_ns += now_ns - at;
        at = now_ns;
    }
    at = std::max(at, plan.last_at_ns);
    plan.last_at_ns = at;
    plan.last_silent = hz == 0;
    return at;
}
