// The game loop's side of a computer player's turn: plan when nothing is
// queued, otherwise pace the queued keys and watch for Esc.
#pragma once

// 1 when the user chose to leave the game loop, 0 to go on. A plan whose
// keys changed nothing is followed by a pass, so that every turn ends.
int computer_turn_step();
// The next plan starts afresh: a game entered again, or a new game.
void forget_computer_plan();

// At each step of the game loop: an Esc kept from the computer's turn is
// answered now. 1 when the user chose to leave, now or during the turn.
int escape_leaves_game();
