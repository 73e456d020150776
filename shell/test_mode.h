// Test runs: one map played over and over, with each player's wins and the
// average length of a game.
#pragma once

#include <cstdint>

#include "board/board.h"

// What the slots held when the run started; wins are counted by name.
extern int16_t test_player_count;
extern char test_names[MAX_PLAYERS + 1][9];
extern int16_t test_colours[MAX_PLAYERS + 1];

int test_menu();        // 0 nothing started, 1 a new run, 2 the old run goes on
int start_test_run();
int ask_test_map(char* buffer);
void show_test_results();
// Records the finished game and loads the next: 0 when a new game is set
// up, 1 when the run cannot go on.
int next_test_game();

// Two deterministic computer players can repeat a position for ever: a
// test game played headless that is still going after this round is
// stopped and counted apart.
inline constexpr int TEST_RUN_ROUND_LIMIT = 300;

// The slots among names[1..count] that a win of the player called winner
// credits, bit i for slot i: every slot of that name, since slots are
// renumbered when players surrender and only names stay.
unsigned test_win_slots(const char (*names)[9], int count, const char* winner);

// "Testipeli numero N alkaa", as each game of a run begins.
void announce_test_game(int number);

// The labels of the result window (CP437), in Finnish: tr() gives them in
// the language.
extern const char* const TEST_RESULTS_HEADING;
extern const char* const TEST_GAMES_LABEL;
extern const char* const TEST_LENGTH_LABEL;
extern const char* const TEST_NONE_PLAYED;

// Hands the end of a test run's game in the game loop to next_test_game.
void install_test_mode();
// The test mode's own globals back to their start, with the hook installed.
void reset_test_mode();
