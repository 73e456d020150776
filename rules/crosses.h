// The crosses of a turn: placing them by the rules, finding and removing.
#pragma once

inline constexpr int CROSS_REFUSED = 0;
inline constexpr int CROSS_ACCEPTED = 1;
inline constexpr int CROSS_GUERRILLA = 2;

// Removes the cross shown at (x, y), or tries to place one there for the
// current player.
void toggle_cross(int x, int y);
// CROSS_REFUSED (with a help message for a human), CROSS_ACCEPTED or
// CROSS_GUERRILLA (accepted through a diagonal neighbour only).
int check_cross(int x, int y, int p);
// The lowest index 1..cross_count of a cross at (x, y), else 0.
int find_cross(int x, int y);
void remove_cross(int i);
void remove_all_crosses();
