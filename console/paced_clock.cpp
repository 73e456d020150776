/*
 * Keeps one due time that sleeps push forward and that jumps to real time after a long stall or an
 * ended wait.
 */
#include "console/paced_clock.h"

double paced_now(PacedClock& clock, double now_ms) {
    if (clock.due_ms < now_ms - clock.catch_up_ms) clock.due_ms = now_ms;
    return clock.due_ms;
}

double paced_sleep(PacedClock& clock, double now_ms, int32_t ms) {
    double base = clock.due_ms > now_ms - clock.catch_up_ms ? clock.due_ms : now_ms;
    // In the terminal's pace, due 100 at real time 104 and a sleep of 20 give 120, so 16 is
    // waited.
    clock.due_ms = base + (ms > 0 ? ms : 0);
    double ahead = clock.due_ms - now_ms;
    return ahead > 0 && ahead >= clock.yield_ahead_ms ? ahead : 0;
}

void paced_resume(PacedClock& clock, double now_ms) {
    if (clock.due_ms < now_ms) clock.due_ms = now_ms;
}
