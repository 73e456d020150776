// The game loop's side of a computer player's turn: plan when nothing is
// queued, otherwise pace the queued keys and watch for Esc.
#pragma once

// 1 when the user chose to leave the game loop, 0 to go on.
int computer_turn_step();
