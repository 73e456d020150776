// Land cut off from its base at a turn end, and its division among the
// neighbouring players.
#pragma once

#include <cstdint>

// The whole pocket step of a turn end.
void change_turn();
// Called while the turn change's window is up. The window comes and goes
// between two looks at the keyboard, so no console ever presents it; a
// test that reads the screen then sets this.
extern void (*turn_change_window_hook)();
// Sets p's reach mark on every square p reaches from its base.
void flood_from_base(int p);
// Pocket-marks every unreached square of every player but the mover.
void mark_pockets();
void show_pocket(int p);
// 1 when all of p's pocketed squares were given away, else 0.
int divide_pocket(int p);
// The player who receives the pocketed square (x, y), or 0.
int pocket_heir(int x, int y);
// Index of the highest value in values[first..last], a random one among
// equal highest; 0 when the highest is 0.
int pick_highest(const int16_t* values, int first, int last);
void clear_ex_pocket_marks();
