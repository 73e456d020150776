// The board of a map file written by hand: the benchmarks and the tests
// make their small maps of whole strips of land with it.
#pragma once

#include <string>

// The board rows 4-24 as a map file stores them, and the line end that
// closes the file: two squares of columns 1-40 a byte, the left one in the
// high four bits, each the owner(x, y) of the square (0 for water), all
// unconquered; each byte in the form the game stores it.
std::string packed_board(int (*owner)(int x, int y));
