// The game loop: the board cursor, the move bar and the turn order.
#pragma once

#include <cstdint>

// Runs until the player leaves or the game has ended; returns CONTROL_MENU.
int run_game_loop();

// What the loop does when a game of a test run has ended: records it and
// sets up the next game (0), or 1 when the run cannot go on. The test mode
// above the rules fills it in; while it is empty such a game simply ends.
extern int (*next_test_game_hook)();

// Headless games of computer players leave the game loop once a game has
// passed this round, since two of them can repeat a position for ever.
// 0, the start value, sets no limit.
void set_round_limit(int round);
void reset_game_loop();

// How many turns have ended since the program started; it only grows.
uint32_t turns_ended();

// Ends the current player's turn: surrenders, the game-end test, the
// pocket step, then a round change or the next player.
void end_turn();
