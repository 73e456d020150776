#include <cstdint>

#include "board/board.h"
#include "maps/editor.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

// Where base i ends after the shift: one square on, or where it was when
// that would leave the board.
BoardPoint shifted_base(int i, int dx, int dy) {
    int x = player[i].base_x + dx, y = player[i].base_y + dy;
    if (!on_board(x, y)) return {player[i].base_x, player[i].base_y};
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// A base kept at the edge can meet the base that moves onto it from the
// next row or column in; two bases on one square would corrupt the map.
int bases_would_meet(int dx, int dy) {
    for (int i = 1; i <= game.player_count; ++i)
        for (int j = i + 1; j <= game.player_count; ++j) {
            BoardPoint a = shifted_base(i, dx, dy), b = shifted_base(j, dx, dy);
            bool met_before = player[i].base_x == player[j].base_x && player[i].base_y == player[j].base_y;
            if (a.x == b.x && a.y == b.y && !met_before) return 1;
        }
    return 0;
}

}  // namespace

int scroll_map(int dx, int dy) {
    if (bases_would_meet(dx, dy)) {
        show_message(tr("Tukikohdat menisivät päällekkäin"_cp), HELP_SECONDS);
        return 0;
    }
    clear_block_point(1);
    clear_block_point(2);
    // Each source is read before it is overwritten: walk against the shift.
    int y0 = dy == 1 ? BOARD_MAX_Y : BOARD_MIN_Y, y1 = dy == 1 ? BOARD_MIN_Y : BOARD_MAX_Y;
    int x0 = dx == 1 ? BOARD_MAX_X : BOARD_MIN_X, x1 = dx == 1 ? BOARD_MIN_X : BOARD_MAX_X;
    int ystep = y0 < y1 ? 1 : -1, xstep = x0 < x1 ? 1 : -1;
    for (int y = y0;; y += ystep) {
        for (int x = x0;; x += xstep) {
            int sx = x - dx, sy = y - dy;
            set_owner(x, y, on_board(sx, sy) ? square_owner(sx, sy) : 0);
            if (x == x1) break;
        }
        if (y == y1) break;
    }
    for (int i = 1; i <= game.player_count; ++i) {
        BoardPoint to = shifted_base(i, dx, dy);
        if (to.x == player[i].base_x && to.y == player[i].base_y) {
            if (on_board(to.x, to.y)) set_owner(to.x, to.y, i);
        } else {
            player[i].base_x = to.x;
            player[i].base_y = to.y;
        }
    }
    draw_board();
    return 1;
}
