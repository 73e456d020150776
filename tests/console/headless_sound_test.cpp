// The two sound effects rendered by the headless console with the sound
// card's square wave, and measured by their zero crossings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "console/square_wave.h"
#include "console/wav_file.h"
#include "shell/program_state.h"
#include "tests/console/tone_analysis.h"
#include "tui/sound_effects.h"
#include "tui/toolkit_settings.h"

namespace {

using namespace tone_analysis;

class HeadlessSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        headless::record_tones();
    }
};

TEST_F(HeadlessSoundTest, TheMissIs150MsOf250HzThen500MsOf100HzThenSilence) {
    play_effect(EFFECT_TWO_TONE);
    std::vector<int16_t> samples = headless::tone_samples(300);
    std::vector<Segment> tones = steady_tones(samples, SOUND_RATE);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(tones[0].hz, 250, 250 * 0.02);
    EXPECT_NEAR(tones[0].length_ms, 150, 150 * 0.02);
    EXPECT_NEAR(tones[0].start_ms, 0, 0.1);
    EXPECT_NEAR(tones[1].hz, 100, 100 * 0.02);
    EXPECT_NEAR(tones[1].length_ms, 500, 500 * 0.02);
    // Silence after the last half period, up to the end of the recording.
    EXPECT_NEAR(end_of_sound_ms(samples, SOUND_RATE), 650, 5.0);
    EXPECT_EQ(headless::warning_bells(), 0);
}

TEST_F(HeadlessSoundTest, TheSirenRisesTowards500HzAndFallsBackFourTimesInHalfASecond) {
    play_effect(EFFECT_SIREN);
    std::vector<int16_t> samples = headless::tone_samples(200);
    double start = first_sound_ms(samples, SOUND_RATE);
    double end = end_of_sound_ms(samples, SOUND_RATE);
    EXPECT_NEAR(start, 0, 0.1);
    EXPECT_NEAR(end - start, 504, 10);

    std::vector<double> f = frequency_by_window(samples, SOUND_RATE, start, end, 8);
    ASSERT_GT(f.size(), 50u);
    // Turning points of the sweep: a peak after each rise, a trough after each fall.
    int peaks = 0, troughs = 0;
    bool rising = true;
    for (size_t i = 1; i < f.size(); ++i) {
        if (rising && f[i] < f[i - 1] - 10) {
            EXPECT_GT(f[i - 1], 440) << "peak " << peaks;
            ++peaks;
            rising = false;
        } else if (!rising && f[i] > f[i - 1] + 10) {
            EXPECT_LT(f[i - 1], 310) << "trough " << troughs;
            ++troughs;
            rising = true;
        }
    }
    EXPECT_EQ(peaks, 4);
    EXPECT_EQ(troughs, 3);  // the fourth fall ends the sound
    for (double hz : f) {
        EXPECT_LT(hz, 500);
        EXPECT_GT(hz, 245);
    }
    EXPECT_EQ(headless::warning_bells(), 1);
}

TEST_F(HeadlessSoundTest, NothingSoundsAfterAnEffectOrWithSoundOff) {
    play_effect(EFFECT_TWO_TONE);
    play_effect(EFFECT_SIREN);
    std::vector<int16_t> samples = headless::tone_samples(500);
    double last_call = static_cast<double>(headless::tones().back().at_ms);
    // The last half period of the siren's 252 Hz ends within 2 ms of its silence.
    EXPECT_LT(end_of_sound_ms(samples, SOUND_RATE), last_call + 2.0);

    reset_program_state();
    headless::start();
    headless::record_tones();
    toolkit_settings.sound_on = 0;
    play_effect(EFFECT_TWO_TONE);
    play_effect(EFFECT_SIREN);
    samples = headless::tone_samples(500);
    EXPECT_EQ(first_sound_ms(samples, SOUND_RATE), -1);
    EXPECT_EQ(headless::warning_bells(), 0);
}

TEST_F(HeadlessSoundTest, TheRecordingIsAWavFileOfTheSameSamples) {
    play_effect(EFFECT_TWO_TONE);
    std::string path = ::testing::TempDir() + "headless_tones.wav";
    ASSERT_TRUE(headless::write_tones_wav(path.c_str(), 100));
    std::vector<int16_t> read;
    int rate = 0;
    ASSERT_TRUE(read_wav_file(path.c_str(), read, rate));
    EXPECT_EQ(rate, SOUND_RATE);
    EXPECT_EQ(read, headless::tone_samples(100));
    std::remove(path.c_str());
}

TEST(SquareWave, AChangeWaitsForTheEdgeOfTheHalfPeriod) {
    SquareWave w;
    std::vector<int16_t> s(SOUND_RATE / 10);
    wave_request(w, 100);  // half period 240 samples
    wave_render(w, s.data(), 100);
    wave_request(w, 1000);  // half period 24 samples, from sample 240 on
    wave_render(w, s.data() + 100, static_cast<int>(s.size()) - 100);
    std::vector<HalfPeriod> h = half_periods(s, SOUND_RATE);
    ASSERT_GE(h.size(), 3u);
    EXPECT_NEAR(h[0].length_ms, 5.0, 0.01);
    EXPECT_NEAR(h[1].length_ms, 0.5, 0.01);
    EXPECT_NEAR(h[2].length_ms, 0.5, 0.01);
    // Silence, too, waits for the edge, then stays.
    wave_request(w, 0);
    std::vector<int16_t> t(100);
    wave_render(w, t.data(), 100);
    int nonzero = 0;
    while (nonzero < 100 && t[nonzero] != 0) ++nonzero;
    EXPECT_LE(nonzero, 24);
    for (int i = nonzero; i < 100; ++i) EXPECT_EQ(t[i], 0) << i;
    EXPECT_TRUE(wave_silent(w));
}

}  // namespace
