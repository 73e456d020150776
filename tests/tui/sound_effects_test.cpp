/*
 * Plays the effects on the headless console and compares the recorded tones, each a time in
 * milliseconds and a frequency, with lists written out here. A frequency of 0 is silence, which
 * both effects begin and end with.
 */
#include "tui/sound_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/toolkit_settings.h"

namespace {

class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        headless::record_tones();
    }
};

TEST_F(SoundEffectsTest, TheSirenSweepsFourTimesAMillisecondATone) {
    play_effect(EFFECT_SIREN);
    std::vector<ToneEvent> expected;
    expected.push_back({0, 0});
    // A sweep has (498 - 250) / 4 + 1 = 63 tones up and as many down, so four sweeps end at 4 *
    // 126 = 504 ms.
    int64_t t = 0;
    for (int sweep = 0; sweep < 4; ++sweep) {
        for (int f = 250; f <= 498; f += 4) expected.push_back({t++, f});
        for (int f = 500; f >= 252; f -= 4) expected.push_back({t++, f});
    }
    expected.push_back({504, 0});
    const auto& got = headless::tones();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].at_ms, expected[i].at_ms) << i;
        EXPECT_EQ(got[i].hz, expected[i].hz) << i;
    }
    EXPECT_EQ(headless::now_ms(), 504);
}

TEST_F(SoundEffectsTest, TheTwoToneIsShortHighThenLongLowThenSilence) {
    play_effect(EFFECT_TWO_TONE);
    const auto& got = headless::tones();
    ASSERT_EQ(got.size(), 4u);
    // The high tone lasts 150 ms and the low one 650 - 150 = 500 ms.
    const ToneEvent expected[] = {{0, 0}, {0, 250}, {150, 100}, {650, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].at_ms, expected[i].at_ms) << i;
        EXPECT_EQ(got[i].hz, expected[i].hz) << i;
    }
    EXPECT_EQ(headless::now_ms(), 650);
}

TEST_F(SoundEffectsTest, NothingSoundsWithSoundOffOrForAnUnknownKind) {
    // Sound is still on here, so it is the kind that keeps these silent.
    for (int kind : {0, 3, -1}) play_effect(kind);
    toolkit_settings.sound_on = 0;
    play_effect(EFFECT_SIREN);
    play_effect(EFFECT_TWO_TONE);
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_ms(), 0);
}

}  // namespace
