// The game loop: the board cursor, the move bar and the turn order.
#pragma once

int run_game_loop();
