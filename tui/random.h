// The program's one random generator: values 0..32767, the same sequence
// for the same seed on every platform, so a seed replays a game.
#pragma once

#include <cstdint>

inline constexpr int RANDOM_MAX = 32767;

void seed_random(uint32_t seed);
int random_number();
