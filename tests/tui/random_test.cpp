/*
 * Pins the generator's output to known numbers, then checks that a hundred values stay within 0 to
 * RANDOM_MAX, spread over more than half of it, and come again after the same seed.
 */
#include "tui/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, AFixedSeedGivesTheSameSequenceEverywhere) {
    // The generator is the program's own, so these values hold on every platform.
    seed_random(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int value : expected) EXPECT_EQ(random_number(), value);
}

TEST(Random, ValuesStayInRangeAndReseedingReplays) {
    seed_random(12345);
    int first[100];
    // Each starts at the opposite end, so the first value in range sets both.
    int low = RANDOM_MAX, high = 0;
    for (int& v : first) {
        v = random_number();
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, RANDOM_MAX);
    EXPECT_GT(high - low, RANDOM_MAX / 2);
    seed_random(12345);
    for (int v : first) EXPECT_EQ(random_number(), v);
}

}  // namespace
