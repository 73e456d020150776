// A room's tones, however they come over the network, sound at the room's
// own spacing: bunched, late or early, their order and lengths stay.
#include "server/room_tones.h"

#include <gtest/gtest.h>
#include <time.h>

#include <vector>

#include "console/sound_card.h"
#include "console/wav_file.h"
#include "tests/console/sound_card_recording.h"
#include "tests/console/tone_analysis.h"

namespace {

constexpr int64_t MS = 1'000'000;

struct Arrival {
    int64_t at_ms;  // the room's stamp
    int hz;
    int64_t came_ns;
};

std::vector<int64_t> schedule(const std::vector<Arrival>& arrivals) {
    RoomTonePlan plan;
    std::vector<int64_t> out;
    for (const Arrival& a : arrivals) out.push_back(schedule_room_tone(plan, a.at_ms, a.hz, a.came_ns));
    return out;
}

TEST(RoomTones, ABunchedSoundKeepsTheRoomsLengths) {
    // A beep of 150 ms and one of 500 ms, all three messages in one read.
    auto at = schedule({{1000, 250, 5000 * MS}, {1150, 100, 5000 * MS}, {1650, 0, 5001 * MS}});
    EXPECT_EQ(at[0], 5000 * MS + ROOM_TONE_MARGIN_NS);
    EXPECT_EQ(at[1] - at[0], 150 * MS);
    EXPECT_EQ(at[2] - at[1], 500 * MS);
}

TEST(RoomTones, JitterWithinTheMarginChangesNothing) {
    auto at = schedule({{0, 250, 100 * MS}, {20, 300, 150 * MS}, {40, 0, 125 * MS}});
    EXPECT_EQ(at[1] - at[0], 20 * MS);
    EXPECT_EQ(at[2] - at[1], 20 * MS);
}

TEST(RoomTones, ALateToneMovesTheRestOfTheSoundWithIt) {
    auto at = schedule({{0, 250, 0}, {10, 300, 200 * MS}, {30, 0, 200 * MS}});
    EXPECT_EQ(at[1], 200 * MS);  // now, not in the past
    EXPECT_EQ(at[2] - at[1], 20 * MS);
}

TEST(RoomTones, ASoundAfterAQuietWhileIsAnchoredAnew) {
    auto at = schedule({{0, 250, 0}, {50, 0, 50 * MS}, {9000, 250, 4000 * MS}});
    EXPECT_EQ(at[2], 4000 * MS + ROOM_TONE_MARGIN_NS);
}

TEST(RoomTones, NoStampMovesATonePastTheOneBeforeOrFarAhead) {
    auto back = schedule({{500, 250, 0}, {100, 300, 10 * MS}});
    EXPECT_GE(back[1], back[0]);
    auto ahead = schedule({{0, 250, 0}, {1'000'000'000, 300, 10 * MS}});
    EXPECT_LE(ahead[1], 10 * MS + ROOM_TONE_AHEAD_NS);
}

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

class RoomTonesPlayed : public SoundCardRecording {};

// A sound whose messages all came in one read, played through the sound
// card as --join plays it: the recording has the room's lengths, which
// playing each on arrival would have squeezed to nothing.
TEST_F(RoomTonesPlayed, ABunchedSoundIsRecordedWithTheRoomsLengths) {
    use_file_device();
    start_and_wait_for_the_device();
    ASSERT_TRUE(sound_card_available());
    RoomTonePlan plan;
    const Arrival sound[] = {{7000, 250, 0}, {7150, 100, 0}, {7450, 0, 0}};
    int64_t last = 0;
    for (const Arrival& a : sound) {
        last = schedule_room_tone(plan, a.at_ms, a.hz, now_ns());
        sound_card_tone_at(a.hz, last);
    }
    // Until the silence has been played, and a little of it.
    while (now_ns() < last + (SOUND_LATENCY_MS + 100) * MS) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sound_card_stop();
    int rate = sound_card_rate();
    std::vector<int16_t> samples;
    int file_rate = 0;
    ASSERT_TRUE(read_wav_file(wav.c_str(), samples, file_rate));
    std::vector<tone_analysis::Segment> tones = tone_analysis::steady_tones(samples, rate);
    ASSERT_EQ(tones.size(), 2u);
    // A change waits for the wave's next edge: up to half a period.
    double sample_ms = 1000.0 / rate;
    EXPECT_NEAR(tones[0].hz, 250, 5);
    EXPECT_NEAR(tones[0].length_ms, 150, 2.0 + 2 * sample_ms);
    EXPECT_NEAR(tones[1].hz, 100, 2);
    EXPECT_NEAR(tones[1].length_ms, 300, 5.0 + 2 * sample_ms);
    EXPECT_EQ(printed(), "");
}

}  // namespace
