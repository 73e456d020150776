// The game loop: the board cursor, the move bar and the turn order.
#pragma once

// Runs until the player leaves or the game has ended; returns CONTROL_MENU.
int run_game_loop();

// Ends the current player's turn: surrenders, the game-end test, the
// pocket step, then a round change or the next player.
void end_turn();
