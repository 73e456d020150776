#include <cstdint>

#include "board/board.h"
#include "maps/editor.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

// Bases are never painted over: they move only with editor_set_base or a
// map shift.
void editor_paint_square(int x, int y, int p) {
    if (base_owner_at(x, y) != 0 || game.player_count == 0) return;
    set_owner(x, y, p);
    clear_conquered(x, y);
    redraw_editor_square(x, y);
}

void editor_erase_square(int x, int y) {
    if (base_owner_at(x, y) != 0) return;
    set_owner(x, y, 0);
    clear_conquered(x, y);
    redraw_editor_square(x, y);
}

void editor_set_base(int x, int y, int p) {
    if (base_owner_at(x, y) != 0) {
        show_message(tr("Ruutu on jo tukikohtana"_cp), HELP_SECONDS);
        return;
    }
    if (game.player_count == 0) return;
    int old_x = player[p].base_x, old_y = player[p].base_y;
    player[p].base_x = static_cast<int16_t>(x);
    player[p].base_y = static_cast<int16_t>(y);
    // The old base square stays p's land.
    if (on_board(old_x, old_y)) redraw_editor_square(old_x, old_y);
    set_owner(x, y, p);
    redraw_editor_square(x, y);
}
