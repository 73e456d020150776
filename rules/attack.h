// The attack move: the lot of each draw and the hand-over of a square.
#pragma once

// Delay per flash phase of a square conquered by a move, in milliseconds.
inline constexpr int CONQUEST_FLASH_MS = 25;

// A run of hand-overs (a surrender, a pocket's division) speeds up square
// by square: the first flashes this slowly, each next one a quarter faster,
// down to the last delay.
inline constexpr int FIRST_HAND_OVER_FLASH_MS = 50;
inline constexpr int LAST_HAND_OVER_FLASH_MS = 3;
int next_hand_over_delay(int delay);

// The cross (1..cross_count) hit by one draw, or 0 for a miss.
int draw_lot();
// The F1 move.
void attack();
// Gives (x, y) to new_owner, conquered or not, with the counts, the flash
// of the square and the count fields.
void transfer_square(int x, int y, int new_owner, int delay, int conquered);
