#include "tui/random.h"

namespace {
uint32_t random_state = 1;
}

void seed_random(uint32_t seed) { random_state = seed; }

int random_number() {
    // A linear congruential generator with the high bits taken, as small C
    // libraries have long done.
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}
