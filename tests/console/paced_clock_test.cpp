#include "console/paced_clock.h"

#include <gtest/gtest.h>

namespace {

// Runs the siren's pattern, n sleeps of 1 ms, on an event loop whose
// yields end late by overshoot_ms; gives the real time it took and the
// program's time stamps of each sleep's start.
struct SleepRun {
    double real_ms;
    std::vector<double> stamps;
};

SleepRun sleep_steps(int n, double overshoot_ms, PacedClock clock = {}) {
    double now = 0;
    SleepRun run{0, {}};
    for (int i = 0; i < n; ++i) {
        run.stamps.push_back(paced_now(clock, now));
        double yield = paced_sleep(clock, now, 1);
        if (yield > 0) now += yield + overshoot_ms;
    }
    run.real_ms = now;
    return run;
}

TEST(PacedClockTest, ShortSleepsAddUpUntilTheyRunAheadThenYieldOnce) {
    PacedClock clock;
    for (int i = 1; i < PACE_YIELD_AHEAD_MS; ++i) EXPECT_EQ(paced_sleep(clock, 0, 1), 0) << i;
    EXPECT_EQ(paced_now(clock, 0), PACE_YIELD_AHEAD_MS - 1);
    EXPECT_EQ(paced_sleep(clock, 0, 1), PACE_YIELD_AHEAD_MS);
}

TEST(PacedClockTest, LateYieldsAreMadeUpSoASeriesKeepsItsLength) {
    // The timer of an event loop ends a few milliseconds late each time.
    for (double overshoot : {0.0, 1.0, 4.0}) {
        SleepRun run = sleep_steps(504, overshoot);
        EXPECT_GE(run.real_ms, 504 - PACE_YIELD_AHEAD_MS) << overshoot;
        EXPECT_LE(run.real_ms, 504 + overshoot + PACE_YIELD_AHEAD_MS) << overshoot;
        // The program's time stamps step by exactly the sleeps asked for.
        for (size_t i = 1; i < run.stamps.size(); ++i) ASSERT_DOUBLE_EQ(run.stamps[i] - run.stamps[i - 1], 1) << i;
    }
}

TEST(PacedClockTest, SleepsThatEachWaitAndWakeLateKeepTheSeriesLength) {
    // The terminal's pace: every sleep waits, and a wait that ended late is
    // made up by the next ones.
    for (double overshoot : {0.05, 0.3, 0.9}) {
        SleepRun run = sleep_steps(504, overshoot, TERMINAL_PACE);
        EXPECT_GE(run.real_ms, 504) << overshoot;
        EXPECT_LE(run.real_ms, 504 + 2 * overshoot) << overshoot;
        for (size_t i = 1; i < run.stamps.size(); ++i) ASSERT_DOUBLE_EQ(run.stamps[i] - run.stamps[i - 1], 1) << i;
    }
    // Waking 3 ms late from 1 ms steps, the steps after it do not wait
    // until it is made up.
    SleepRun slow = sleep_steps(100, 3, TERMINAL_PACE);
    EXPECT_LE(slow.real_ms, 100 + 3 + 1);
}

TEST(PacedClockTest, AnOverrunLongerThanTheCatchUpIsNotMadeUp) {
    PacedClock clock = TERMINAL_PACE;
    EXPECT_EQ(paced_sleep(clock, 0, 1), 1);
    // This one woke 9 ms late: made up, the next sleep does not wait.
    EXPECT_EQ(paced_sleep(clock, 10, 1), 0);
    EXPECT_EQ(paced_now(clock, 10), 2);
    // Now a stall of 30 ms: the next sleep counts from real time.
    EXPECT_EQ(paced_sleep(clock, 40, 5), 5);
    EXPECT_EQ(paced_now(clock, 40), 45);
}

TEST(PacedClockTest, ALongStallIsNotMadeUp) {
    PacedClock clock;
    paced_sleep(clock, 0, 5);
    // The tab slept for a second: the next sleep counts from now.
    EXPECT_EQ(paced_sleep(clock, 1000, 20), 20);
    EXPECT_EQ(paced_now(clock, 1000), 1020);
}

TEST(PacedClockTest, TheProgramsTimeNeverGoesBack) {
    PacedClock clock;
    paced_sleep(clock, 0, 6);
    EXPECT_EQ(paced_now(clock, 2), 6);
    EXPECT_EQ(paced_now(clock, 10), 6);  // making up a late yield
    EXPECT_EQ(paced_now(clock, 100), 100);
    EXPECT_EQ(paced_sleep(clock, 100, 10), 10);
    EXPECT_EQ(paced_now(clock, 100), 110);
}

TEST(PacedClockTest, ASleepAfterAWaitForInputLastsInFull) {
    PacedClock clock;
    paced_sleep(clock, 0, 4);
    // A key ended a wait at 30: time spent waiting is not made up.
    paced_resume(clock, 30);
    EXPECT_EQ(paced_sleep(clock, 30, 20), 20);
}

}  // namespace
