// Surrender, the end of a round and the end of the game.
#pragma once

// Every square of the loser b goes to the winner a, unconquered; slot b
// is removed.
void surrender(int a, int b);
// 1 when every pair of active players is allied (also for 0 or 1 players).
int all_allied();
// 1 when no unconquered land touches a square of a non-ally of its owner.
int no_conquest_possible();
void reset_round_squares();
void change_round();
