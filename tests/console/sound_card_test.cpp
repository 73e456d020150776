// The sound card path through ALSA without a sound card: ALSA is pointed at a
// configuration of the test's own whose default device writes what it gets
// to a WAV file (the file plugin over the null device).
#include "console/sound_card.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/wav_file.h"
#include "tests/console/sound_card_recording.h"
#include "tests/console/tone_analysis.h"

namespace {

using namespace tone_analysis;
using Clock = std::chrono::steady_clock;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A tone's stamp, taken inside the call, lies between the clock readings
// just before and just after it: a loaded machine may hold the test up on
// either side, but never moves the stamp out of them.
struct CallTime {
    Clock::time_point before, after;
};

CallTime timed_tone(int hz) {
    CallTime t{Clock::now(), {}};
    sound_card_tone(hz);
    t.after = Clock::now();
    return t;
}

// The time from one call's stamp to a later one's lies in [shortest, longest].
struct Span {
    double shortest, longest;
};

Span span(const CallTime& from, const CallTime& to) {
    return {ms_between(from.after, to.before), ms_between(from.before, to.after)};
}

// A change takes effect at the wave's next edge: up to half a period of the
// tone sounding when it was asked.
double half_period_ms(int hz) { return 1000.0 / (2.0 * hz); }

class SoundCardTest : public SoundCardRecording {};

TEST_F(SoundCardTest, TheMissPlayedThroughAlsaIsRecordedWithItsLengths) {
    use_file_device();
    start_and_wait_for_the_device();
    ASSERT_TRUE(sound_card_available());

    CallTime high = timed_tone(250);
    sleep_ms(150);
    CallTime low = timed_tone(100);
    sleep_ms(500);
    CallTime quiet = timed_tone(0);
    sleep_ms(150);  // the tail of silence, then the card stops
    sound_card_stop();
    int rate = sound_card_rate();

    std::vector<int16_t> samples;
    int file_rate = 0;
    ASSERT_TRUE(read_wav_file(wav.c_str(), samples, file_rate));
    EXPECT_EQ(file_rate, rate);
    std::vector<Segment> tones = steady_tones(samples, rate);
    ASSERT_EQ(tones.size(), 2u);
    // Each tone lasts as long as the caller kept it: the calls' own times,
    // not the nominal 150 and 500 ms, which a loaded machine's sleeps
    // overrun. The first begins at its call (from silence a tone starts at
    // once) and gives way at the edge after the second's; the second begins
    // there and ends at its own edge after the silence's call. Rounding to
    // whole samples moves each end by less than a sample.
    double sample_ms = 1000.0 / rate;
    Span first = span(high, low), second = span(low, quiet);
    EXPECT_NEAR(tones[0].hz, 250, 5);
    EXPECT_GE(tones[0].length_ms, first.shortest - 2 * sample_ms);
    EXPECT_LE(tones[0].length_ms, first.longest + half_period_ms(250) + 2 * sample_ms);
    EXPECT_NEAR(tones[1].hz, 100, 2);
    EXPECT_GE(tones[1].length_ms, second.shortest - half_period_ms(250) - 2 * sample_ms);
    EXPECT_LE(tones[1].length_ms, second.longest + half_period_ms(100) + 2 * sample_ms);
    // The stream starts when the thread wakes for the tone, which the first
    // call itself brings about, not the next one. The tone comes the fixed
    // latency after its call, or at the wake when a busy machine woke the
    // thread later than that.
    double woke_ms = sound_card_last_start_delay_us() / 1000.0;
    EXPECT_LT(woke_ms, ms_between(high.before, low.before));
    double latency = first_sound_ms(samples, rate) + woke_ms;
    EXPECT_NEAR(latency, std::max<double>(SOUND_LATENCY_MS, woke_ms), 2.0);
    std::printf("call to first sample: %.2f ms (thread woke after %.3f ms)\n", latency, woke_ms);
    EXPECT_EQ(printed(), "");
}

TEST_F(SoundCardTest, ASweepOfMillisecondStepsIsRecordedAsASweep) {
    use_file_device();
    start_and_wait_for_the_device();
    ASSERT_TRUE(sound_card_available());
    CallTime first = timed_tone(250);
    sleep_ms(1);
    for (int f = 254; f < 500; f += 4) {
        sound_card_tone(f);
        sleep_ms(1);
    }
    for (int f = 500; f > 250; f -= 4) {
        sound_card_tone(f);
        sleep_ms(1);
    }
    CallTime last = timed_tone(0);
    sleep_ms(100);
    sound_card_stop();
    std::vector<int16_t> samples;
    int rate = 0;
    ASSERT_TRUE(read_wav_file(wav.c_str(), samples, rate));
    double start = first_sound_ms(samples, rate), end = end_of_sound_ms(samples, rate);
    // From the first call to the silence's, which ends the sweep at the
    // next edge: at most half a period of its lowest tone later.
    Span length = span(first, last);
    double sample_ms = 1000.0 / rate;
    EXPECT_GE(end - start, length.shortest - 2 * sample_ms);
    EXPECT_LE(end - start, length.longest + half_period_ms(250) + 2 * sample_ms);
    std::vector<double> f = frequency_by_window(samples, rate, start, end, 8);
    ASSERT_GT(f.size(), 10u);
    size_t top = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] > f[top]) top = i;
    // No window hears more than the highest tone asked; one that falls
    // wholly within it (a caller held up there) hears just that.
    EXPECT_GT(f[top], 440);
    EXPECT_LE(f[top], 500);
    EXPECT_LT(f.front(), 320);
    EXPECT_LT(f.back(), 320);
    // Up to the peak it rises, after it it falls (allowing for the window's jitter).
    for (size_t i = 1; i <= top; ++i) EXPECT_GT(f[i], f[i - 1] - 12) << i;
    for (size_t i = top + 1; i < f.size(); ++i) EXPECT_LT(f[i], f[i - 1] + 12) << i;
    EXPECT_EQ(printed(), "");
}

TEST_F(SoundCardTest, WithoutADeviceEverythingStaysSilentAndQuiet) {
    use_config("pcm.!default { type hw; card 63 }\n");
    start_and_wait_for_the_device();
    EXPECT_FALSE(sound_card_available());
    for (int f = 250; f < 300; ++f) sound_card_tone(f);  // harmless, and nothing waits
    sound_card_tone(0);
    sound_card_stop();
    EXPECT_EQ(printed(), "") << "ALSA's messages must not reach the screen";
}

TEST_F(SoundCardTest, StopEndsASoundAtOnce) {
    use_file_device();
    start_and_wait_for_the_device();
    ASSERT_TRUE(sound_card_available());
    CallTime tone = timed_tone(300);
    sleep_ms(100);
    auto before = Clock::now();
    sound_card_stop();
    auto after = Clock::now();
    EXPECT_LT(ms_between(before, after), 50);
    std::vector<int16_t> samples;
    int rate = 0;
    ASSERT_TRUE(read_wav_file(wav.c_str(), samples, rate));
    // Nothing was written past the moment of the stop and its latency: the
    // stream's first sample is the tone's, and the stop came at most as long
    // after the tone's call as the clock says, however long the sleep took.
    EXPECT_LT(end_of_sound_ms(samples, rate), ms_between(tone.before, after) + SOUND_LATENCY_MS + 10);
}

}  // namespace
