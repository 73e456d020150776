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
    char winner_name[9];  // the name of the winner, empty when unfinished
};

// Resets the program state onto the headless console, with the sound off:
// where every self-played game begins.
void start_self_play_console();

// Resets the program state onto the headless console and draws a random
// map from the seed with the default bases of player_count and the
// strengths of the setup in the slots.
void draw_self_play_map(const SelfPlayGame& setup);

// draw_self_play_map, then plays the map out.
SelfPlayResult play_self_play_game(const SelfPlayGame& setup);

// Plays the game that stands on the headless console through the game loop
// until it ends, or stops it once round_limit has passed. The slots must all
// be computer players.
SelfPlayResult play_out_game(int round_limit);
