// keppu --test-run MAP: the test mode's statistics for one map in seconds.
// Every game is the game the test mode would play from the same seed, on
// the headless console, so without animation, sound or waiting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/test_mode.h"

struct TestRunRequest {
    std::string map_path;
    long games = DEFAULT_TEST_GAMES;
    uint32_t seed = 1;    // the first game's; the next get seed + 1, ...
    int jobs = 1;         // worker processes
    int round_limit = TEST_RUN_ROUND_LIMIT;
    bool progress = false;  // a progress line on the error stream
};

// What the test mode records of one game.
struct TestGameRecord {
    int32_t loaded;    // 0 when the bytes did not load
    int32_t finished;  // 0 when stopped at the round limit
    int32_t rounds;
    char winner[9];    // CP437
};

// Loads the map from the bytes of its file and plays its game from seed to
// its end or the limit.
TestGameRecord play_test_game(const std::vector<uint8_t>& map, uint32_t seed, int round_limit);

// Prints the results on out, refusals and failures on err. The exit status:
// 0 done, 1 the map was refused by the loader or a worker failed, 2 the
// map cannot be played without a human.
int run_test_run(const TestRunRequest& request, FILE* out, FILE* err);

// keppu --test-run MAP ...: the request of the command line, on stdout and
// stderr, with a progress line when stderr is a terminal.
int run_test_run_command(const CommandLine& line);
// The file that a test run's MAP names from the current directory: MAP
// itself, else MAP.map; "" when neither is there.
std::string test_map_file(const std::string& map);

// Whether MAP names a file from the current directory: it holds a slash
// or is there (with or without .map). A bare name that is not is looked
// for in the maps folder.
bool test_map_is_a_path(const CommandLine& line);
