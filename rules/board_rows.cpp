/*
 * Turns the board into one bit mask per row and widens such masks by one square, so that neighbour
 * searches work on whole rows at once.
 */
#include "rules/board_rows.h"

OwnerRows owner_rows() {
    OwnerRows rows{};
    // Column by column, as the board lies in memory.
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
        RowBits bit = column_bit(x);
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            const Square& square = board[x][y];
            // Besides water, this skips owner values that would index past the arrays.
            if (square.owner < 1 || square.owner > MAX_PLAYERS) continue;
            size_t row = row_of(y);
            rows.land_of[square.owner][row] |= bit;
            if (square.marks == 0) rows.unmarked_land_of[square.owner][row] |= bit;
            if (square.conquered == 0) rows.unconquered_land[row] |= bit;
        }
    }
    return rows;
}

BoardRows touching(const BoardRows& rows) {
    // Cuts off the bit that the left shift pushes past the last column.
    constexpr RowBits ON_BOARD = (RowBits{1} << (BOARD_MAX_X - BOARD_MIN_X + 1)) - 1;
    BoardRows wide{}, out{};
    for (size_t row = 0; row < rows.size(); ++row) wide[row] = (rows[row] | rows[row] << 1 | rows[row] >> 1) & ON_BOARD;
    // Spreading the already widened rows up and down is what brings in the diagonals.
    for (size_t row = 0; row < rows.size(); ++row) {
        out[row] = wide[row];
        if (row > 0) out[row] |= wide[row - 1];
        if (row + 1 < rows.size()) out[row] |= wide[row + 1];
    }
    return out;
}
