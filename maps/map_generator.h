// The random map generator.
#pragma once

void clear_board_for_map();
void generate_random_map();
