// The board as bit rows, for the searches the rules run over the whole
// board at every turn end: bit x - 1 of a row stands for column x.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/board.h"

using RowBits = uint64_t;
inline constexpr int BOARD_ROWS = BOARD_MAX_Y - BOARD_MIN_Y + 1;
using BoardRows = std::array<RowBits, BOARD_ROWS>;

inline RowBits column_bit(int x) { return RowBits{1} << (x - BOARD_MIN_X); }
inline size_t row_of(int y) { return static_cast<size_t>(y - BOARD_MIN_Y); }

// The land of each owner and the unconquered land, from one scan.
struct OwnerRows {
    BoardRows land_of[MAX_PLAYERS + 1];  // [0] stays empty: water is nobody's
    BoardRows unmarked_land_of[MAX_PLAYERS + 1];  // those with a mark byte of 0
    BoardRows unconquered_land;
};

OwnerRows owner_rows();

// The squares that touch one of rows in any of the eight directions (rows
// themselves included), on the board.
BoardRows touching(const BoardRows& rows);
