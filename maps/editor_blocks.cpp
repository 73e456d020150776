/*
 * Holds the two corners of the editor's marked block and paints or erases the squares between
 * them. A corner at (0, 0) is unset, and filling or erasing goes ahead only once both are set.
 * Square drawing looks the corners up, so they must be changed before a square is redrawn.
 */
#include <cstdint>

#include "board/board.h"
#include "maps/editor.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

// [1] and [2]; [0] unused.
BoardPoint block_point[3];

int block_glyph(int at) {
    if (at == 1) return GLYPH_BLOCK_FIRST;
    if (at == 2) return GLYPH_BLOCK_SECOND;
    return GLYPH_BLOCK_BOTH;
}

// Refuses, with the message, a block whose corners are not both set.
int block_ready() {
    // An unset corner matches (0, 0), so a result of 0 means both are set.
    if (block_point_at(0, 0) == 0) return 1;
    show_message(tr("Laita molemmat blokkipisteet"_cp), HELP_SECONDS);
    return 0;
}

// Row by row from point 1 to point 2; a point 1 right of or below point 2
// makes the block empty.
template <typename F>
void for_each_block_square(F f) {
    // Both ends are included: corners (3, 2) and (5, 3) cover six squares.
    for (int y = block_point[1].y; y <= block_point[2].y; ++y)
        for (int x = block_point[1].x; x <= block_point[2].x; ++x) f(x, y);
}

}  // namespace

int block_point_at(int x, int y) {
    int at = 0;
    if (block_point[1].x == x && block_point[1].y == y) at |= 1;
    if (block_point[2].x == x && block_point[2].y == y) at |= 2;
    return at;
}

void set_block_point(int k, int x, int y) {
    // Clearing first redraws the old square without this corner's mark.
    clear_block_point(k);
    block_point[k].x = static_cast<int16_t>(x);
    block_point[k].y = static_cast<int16_t>(y);
    // If the other corner already lies here, the lookup gives 3 and the shared glyph is drawn.
    draw_square(x, y, block_glyph(block_point_at(x, y)));
}

void clear_block_point(int k) {
    BoardPoint old = block_point[k];
    block_point[k] = {0, 0};
    if (on_board(old.x, old.y)) redraw_editor_square(old.x, old.y);
}

int editor_square_glyph(int x, int y) {
    int at = block_point_at(x, y);
    if (at != 0) return block_glyph(at);
    if (base_owner_at(x, y) != 0) return GLYPH_BASE;
    return square_owner(x, y) != 0 ? GLYPH_LAND : GLYPH_WATER;
}

void redraw_editor_square(int x, int y) { draw_square(x, y, editor_square_glyph(x, y)); }

void editor_fill_block() {
    if (!block_ready()) return;
    for_each_block_square([](int x, int y) { editor_paint_square(x, y, game.current_player); });
}

void editor_erase_block() {
    if (!block_ready()) return;
    for_each_block_square([](int x, int y) { editor_erase_square(x, y); });
}

// Unlike clear_block_point, this draws nothing.
void reset_editor() {
    block_point[1] = {0, 0};
    block_point[2] = {0, 0};
}
