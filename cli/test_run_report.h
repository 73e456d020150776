// The results of a command-line test run: what the test mode's result
// window shows for the finished games, each win count with its share and
// a 95 % interval, then the games stopped at the round limit, by seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct TestRunTally {
    std::string map_name;           // as the user gave it
    uint32_t first_seed = 1;
    long games = 0;                 // asked for
    int round_limit = 0;
    int player_count = 0;
    char names[MAX_PLAYERS + 1][9] = {};  // CP437, [1..player_count]
    long wins[MAX_PLAYERS + 1] = {};
    long finished = 0;
    int64_t total_rounds = 0;       // of the finished games
    std::vector<uint32_t> unfinished_seeds;
};

// The slots as the map holds them, before any game.
void start_tally(TestRunTally& tally);
// One game, in the order of seeds.
void add_game(TestRunTally& tally, uint32_t seed, bool finished, const char* winner, int rounds);

struct ShareInterval {
    double low, high;  // 0..1
};
// The 95 % score interval of a share of wins in games: sound also for few
// games and for shares of 0 and 1.
ShareInterval share_interval(long wins, long games);

// The report as UTF-8 lines.
std::string test_run_report(const TestRunTally& tally);
