/*
 * Checks the headless console, which puts a virtual clock, a key script and a tone record behind
 * the program's ordinary calls. Each test begins at headless::start(), then calls functions such
 * as delay_ms, read_console_key and tone, and reads the outcome back through the headless
 * namespace. Delays and waits for a key move the virtual clock, so the times can be compared
 * exactly. Tones can be read back once record_tones() has been called, while tones_heard() counts
 * them without it.
 */
#include "console/headless.h"

#include <gtest/gtest.h>

#include "tui/clock.h"
#include "tui/keyboard.h"
#include "tui/sound_effects.h"
#include "tui/speaker.h"
#include "tui/toolkit_settings.h"

namespace {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { headless::start(); }
};

TEST_F(HeadlessTest, DelaysAdvanceTheVirtualClockAndTicksRunAt18Point2Hz) {
    EXPECT_EQ(tick_count(), 0);
    delay_ms(1000);
    EXPECT_EQ(headless::now_ms(), 1000);
    EXPECT_EQ(tick_count(), 18);
    delay_ms(9000);
    // The ten seconds together make 18.2 * 10 = 182 ticks. Cutting each delay to whole ticks would
    // give 18 + 163 = 181, so the fraction must carry over.
    EXPECT_EQ(tick_count(), 182);
}

TEST_F(HeadlessTest, ScriptedKeysArriveAsDosBytes) {
    headless::keys({'a', ext(SCAN_F1), KEY_ESC});
    ASSERT_TRUE(key_available());
    EXPECT_EQ(read_console_key(), 'a');
    // One extended key takes two reads: a 0, then its scan code.
    EXPECT_EQ(read_console_key(), 0);
    EXPECT_EQ(read_console_key(), SCAN_F1);
    EXPECT_EQ(read_console_key(), KEY_ESC);
    EXPECT_FALSE(key_available());
}

TEST_F(HeadlessTest, APauseHoldsTheNextKeyBackAndWaitsLetTimeRun) {
    headless::pause(500);
    headless::key('x');
    EXPECT_FALSE(key_available());
    wait_for_key_or(200, false);
    EXPECT_EQ(headless::now_ms(), 200);
    EXPECT_FALSE(key_available());
    wait_for_key_or(1000, false);
    // The wait could have lasted until 1200, but it ends when the pause does and the key falls
    // due.
    EXPECT_EQ(headless::now_ms(), 500);
    EXPECT_TRUE(key_available());
    EXPECT_EQ(read_console_key(), 'x');
}

TEST_F(HeadlessTest, AProbeRunsWhenTheProgramNextLooksForAKey) {
    int seen_at = -1;
    headless::key('a');
    headless::probe([&] { seen_at = static_cast<int>(headless::now_ms()); });
    headless::key('b');
    EXPECT_EQ(read_console_key(), 'a');
    // The probe stands behind 'a' in the script, so reading 'a' does not run it. The next read
    // does, after the 30 ms delay and before 'b' is handed over.
    EXPECT_EQ(seen_at, -1);
    delay_ms(30);
    EXPECT_EQ(read_console_key(), 'b');
    EXPECT_EQ(seen_at, 30);
}

TEST_F(HeadlessTest, TonesNobodyAskedForAreCountedAndNotKept) {
    // A long run: a thousand sirens, half a million tones.
    toolkit_settings.sound_on = 1;
    for (int i = 0; i < 1000; ++i) play_effect(EFFECT_SIREN);
    EXPECT_EQ(headless::tones_heard(), 1000 * 506);
    headless::record_tones();
    EXPECT_TRUE(headless::tones().empty()) << "nothing of the sirens was kept";
    play_effect(EFFECT_TWO_TONE);
    ASSERT_EQ(headless::tones().size(), 4u);
    EXPECT_EQ(headless::tones()[1].hz, 250);
    // record_tones() does not restart the count; start() does.
    EXPECT_EQ(headless::tones_heard(), 1000 * 506 + 4);
    headless::start();
    EXPECT_EQ(headless::tones_heard(), 0);
}

TEST_F(HeadlessTest, ReadingTonesThatWereNotKeptEndsTheRun) {
    // Otherwise a test of silence would pass on tones never kept.
    EXPECT_EXIT(
        {
            headless::start();
            tone(440);
            headless::tones();
        },
        ::testing::ExitedWithCode(1), "record_tones");
    // No tone has sounded here: the missing record_tones() is enough to end the run.
    EXPECT_EXIT(
        {
            headless::start();
            headless::tone_samples();
        },
        ::testing::ExitedWithCode(1), "record_tones");
}

TEST_F(HeadlessTest, TonesAreRecordedWithTheirTime) {
    headless::record_tones();
    tone(440);
    delay_ms(150);
    silence();
    ASSERT_EQ(headless::tones().size(), 2u);
    EXPECT_EQ(headless::tones()[0].hz, 440);
    // Silence is kept as a tone of 0 Hz, so a tone's length is the next stamp less its own, here
    // 150 - 0.
    EXPECT_EQ(headless::tones()[1].at_ms, 150);
    EXPECT_EQ(headless::tones()[1].hz, 0);
}

// The limit of 1000 ms does not help here: with no key left in the script the run ends with an
// error. EXPECT_EXIT runs the block in a child process, so this test outlives it.
TEST_F(HeadlessTest, WaitingForAKeyThatNeverComesEndsTheRun) {
    EXPECT_EXIT(
        {
            headless::start();
            wait_for_key_or(1000, true);
        },
        ::testing::ExitedWithCode(1), "key script ran out");
}

}  // namespace
