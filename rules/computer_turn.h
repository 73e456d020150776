// The game loop's side of a computer player's turn: plan when nothing is
// queued, otherwise pace the queued keys and watch for Esc.
#pragma once

// 1 when the user chose to leave the game loop, 0 to go on.
int computer_turn_step();

// At each step of the game loop: an Esc kept from the computer's turn is
// answered now. 1 when the user chose to leave, now or during the turn.
int escape_leaves_game();
