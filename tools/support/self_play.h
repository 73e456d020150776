// Whole games between computer players, played on the headless console
// through the real game loop, each from a seed: the tournament, the
// benchmarks and the tests use them.
#pragma once

#include <cstdint>

struct SelfPlayGame {
    uint32_t seed;
    int player_count;                 // 2..4
    int strength[5];                  // [1..player_count], 1..6
    int round_limit;                  // the game is stopped after this round
};

struct SelfPlayResult {
    int finished;      // 1 when the game ended by the rules
    int winner_slot;   // the starting slot of the winner, 0 when unfinished
    int rounds;        // round_number at the end
    uint64_t board_hash;  // owners and states of the final board
};

// Resets the program state, draws a random map from the seed with the
// default bases of player_count, and plays it out.
SelfPlayResult play_self_play_game(const SelfPlayGame& setup);
