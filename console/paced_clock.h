// The clock of a console whose sleeps run late: the program's time is the
// sleeps' due time, ahead of real time or a little behind it while late
// sleeps are made up, so that a series of short sleeps keeps the length the
// program gave it and tones stamped with that time keep their lengths.
// In the browser a yield costs a timer's granularity, so short sleeps are
// only added up and the caller yields once they run ahead of real time; in
// the terminal every sleep waits, and each one that overran is made up by
// the next.
#pragma once

#include <cstdint>

// The browser's pace. Sleeps ahead of real time by less than this run on
// without a yield.
inline constexpr double PACE_YIELD_AHEAD_MS = 8;
// Real time that overran the due time by at most this much is made up by
// later sleeps; a longer stall is not (the tab was in the background).
inline constexpr double PACE_CATCH_UP_MS = 50;

struct PacedClock {
    double due_ms = 0;  // when the sleeps so far end
    double yield_ahead_ms = PACE_YIELD_AHEAD_MS;
    double catch_up_ms = PACE_CATCH_UP_MS;
};

// The terminal's pace: every sleep waits, and an overrun of up to 10 ms is
// made up by the sleeps after it.
inline constexpr PacedClock TERMINAL_PACE{0, 0, 10};

// The program's time at real time now_ms. After a stall longer than the
// catch-up it is real time from then on, so the sleeps after it count from
// the moment the program saw it.
double paced_now(PacedClock& clock, double now_ms);
// A sleep of ms from real time now_ms: how long to yield now (0: none).
double paced_sleep(PacedClock& clock, double now_ms, int32_t ms);
// A wait for input (not a sleep) has ended at real time now_ms: the sleeps
// after it count from then.
void paced_resume(PacedClock& clock, double now_ms);
