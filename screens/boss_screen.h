// The boss screen: a forestry spreadsheet in 80 columns that hides the game
// until a key is pressed.
#pragma once

// [column j 0..6][row i 0..6]; rows 1..6 in use. Filled anew on every call.
extern float boss_table[7][7];

int factorial(int n);
int binomial(int n, int k);

void show_boss_screen();

void reset_boss_screen();
