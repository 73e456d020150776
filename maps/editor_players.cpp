#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "maps/editor.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

void editor_select_player(int p) {
    if (p > game.player_count) return;
    game.current_player = static_cast<int16_t>(p);
    draw_editor_status();
}

int find_free_colour() {
    for (int c = 1; c <= MAX_PLAYERS; ++c) {
        int used = 0;
        for (int i = 1; i <= game.player_count; ++i)
            if (player[i].colour_unconquered == default_colours[c][0]) used = 1;
        if (!used) return c;
    }
    show_error(tr("Yhtään käyttämätöntä väriä ei löydy"_cp));
    return 0;
}

void editor_add_player() {
    if (game.player_count == MAX_PLAYERS) {
        show_message(tr("Pelaajia on jo maksimimäärä"_cp), HELP_SECONDS);
        return;
    }
    int x = game.cursor_x, y = game.cursor_y;
    if (base_owner_at(x, y) != 0) {
        show_message(tr("Kursori tukikohdan päällä"_cp), HELP_SECONDS);
        return;
    }
    // Colour slot 0 is black with no name: what is left when all are taken.
    int c = find_free_colour();
    int n = ++game.player_count;
    game.current_player = static_cast<int16_t>(n);
    // The type and the alliances stay what slot n last had.
    PlayerSlot& slot = player[n];
    slot.colour_unconquered = default_colours[c][0];
    slot.colour_conquered = default_colours[c][1];
    std::snprintf(slot.name, sizeof slot.name, "%s", tr(default_names[c]));
    slot.square_count = 0;
    slot.base_x = static_cast<int16_t>(x);
    slot.base_y = static_cast<int16_t>(y);
    clear_conquered(x, y);
    set_owner(x, y, n);
    redraw_editor_square(x, y);
    draw_editor_status();
}

void editor_remove_player() {
    if (game.player_count == 0) {
        show_message(tr("Ei pelaajia"_cp), HELP_SECONDS);
        return;
    }
    int s = game.current_player;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            if (square_owner(x, y) != s) continue;
            // Another player's base taken in a turn left unfinished goes
            // back to that player: no square may keep the number of a
            // slot that is gone.
            int b = base_owner_at(x, y);
            if (b != 0 && b != s) {
                set_owner(x, y, b);
                redraw_editor_square(x, y);
            } else {
                editor_erase_square(x, y);
            }
        }
    int bx = player[s].base_x, by = player[s].base_y;
    if (on_board(bx, by)) {
        set_owner(bx, by, 0);
        clear_conquered(bx, by);
    }
    int highest = game.player_count--;
    if (s != highest) remove_player_slot(s);
    game.current_player = static_cast<int16_t>(s > game.player_count ? 1 : s);
    // No longer a base now that the slot is gone: water or a block corner.
    if (on_board(bx, by)) redraw_editor_square(bx, by);
    draw_editor_status();
}
