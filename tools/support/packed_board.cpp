/*
 * Packs the 21 board rows into 20 bytes each, so 420 bytes stand before the line end.
 */
#include "tools/support/packed_board.h"

#include "maps/map_file.h"

std::string packed_board(int (*owner)(int x, int y)) {
    std::string out;
    for (int y = 4; y <= 24; ++y)
        for (int x = 1; x <= 39; x += 2)
            out.push_back(static_cast<char>(map_stored_form(owner(x, y) * 16 + owner(x + 1, y))));
    return out + "\r\n";
}
