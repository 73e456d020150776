// The random map generator: bases, optional strips between them, then land
// grown at the coast square by square, each new square going to the player
// that borders it most.
#pragma once

#include <cstdint>

#include "board/board.h"

// Water squares not yet claimed; 840 on a cleared board.
extern int16_t unclaimed_squares;

// Water squares with land in a main direction, [1..frontier_count]
// (game.frontier_count).
extern BoardPoint growth_frontier[BOARD_SQUARES + 1];

// A short pause after every claimed square, so that the map is seen to grow.
inline constexpr int GROWTH_DELAY_MS = 2;

void clear_board_for_map();
void generate_random_map();

void grow_land();
void lay_bases_and_links();
BoardPoint centre_of_bases();
void draw_land_line(int x1, int y1, int x2, int y2, int owner);
void claim_square(int x, int y, int owner);
void seed_frontier();
// Takes a random frontier square out of the list; owner gets the player
// with the most land next to it (0 when the list was empty).
BoardPoint pick_frontier_square(int& owner);
void extend_frontier(int x, int y);

void reset_map_generator();
