#include "maps/editor.h"

#include <cstdint>

#include "board/board.h"
#include "rules/control_codes.h"
#include "rules/crosses.h"
#include "rules/cursor.h"
#include "rules/round_change.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/sound_effects.h"

namespace {

// Slot 1's base may lie off the board when there are no players; the
// cursor must stay on it.
void editor_cursor_to_base() {
    cursor_to_base();
    if (!on_board(game.cursor_x, game.cursor_y)) {
        game.cursor_x = BOARD_MIN_X;
        game.cursor_y = BOARD_MIN_Y;
        game.cursor_on_board = 1;
    }
}

// 1 when the key leaves the editor.
int handle_extended_key(int scan) {
    switch (scan) {
    case SCAN_F10: return 1;
    case SCAN_HOME: editor_cursor_to_base(); break;
    case SCAN_UP: move_cursor(0, -1, 1); break;
    case SCAN_DOWN: move_cursor(0, 1, 1); break;
    case SCAN_LEFT: move_cursor(-1, 0, 1); break;
    case SCAN_RIGHT: move_cursor(1, 0, 1); break;
    case SCAN_CTRL_LEFT: move_cursor(-5, 0, 1); break;
    case SCAN_CTRL_RIGHT: move_cursor(5, 0, 1); break;
    case SCAN_PGUP: set_block_point(1, game.cursor_x, game.cursor_y); break;
    case SCAN_PGDN: set_block_point(2, game.cursor_x, game.cursor_y); break;
    case SCAN_END:
        clear_block_point(1);
        clear_block_point(2);
        break;
    case SCAN_INS: editor_fill_block(); break;
    case SCAN_DEL: editor_erase_block(); break;
    case SCAN_CTRL_HOME: editor_add_player(); break;
    case SCAN_CTRL_END:
        editor_remove_player();
        editor_cursor_to_base();
        break;
    default:
        flush_keyboard();
        play_effect(EFFECT_SIREN);
        break;
    }
    return 0;
}

int handle_ordinary_key(int code) {
    switch (code) {
    case KEY_ESC: return 1;
    case KEY_ENTER: editor_paint_square(game.cursor_x, game.cursor_y, game.current_player); break;
    case KEY_SPACE: editor_erase_square(game.cursor_x, game.cursor_y); break;
    case KEY_CTRL_ENTER: editor_set_base(game.cursor_x, game.cursor_y, game.current_player); break;
    case '1': case '2': case '3': case '4': editor_select_player(code - '0'); break;
    case KEY_TAB:
        wrap_step(game.editor_help_line, 1, 4);
        draw_editor_help_line();
        break;
    case KEY_CTRL_V: scroll_map(-1, 0); break;
    case KEY_CTRL_O: scroll_map(1, 0); break;
    case KEY_CTRL_Y: scroll_map(0, -1); break;
    case KEY_CTRL_A: scroll_map(0, 1); break;
    default:
        flush_keyboard();
        play_effect(EFFECT_SIREN);
        break;
    }
    return 0;
}

// A base taken in a turn left unfinished goes back to its player: the
// editor ends that turn, and no later turn would hand the base over.
void return_taken_bases() {
    for (int i = 1; i <= game.player_count; ++i) {
        int x = player[i].base_x, y = player[i].base_y;
        if (!on_board(x, y) || square_owner(x, y) == i) continue;
        set_owner(x, y, i);
        redraw_editor_square(x, y);
    }
}

// A click on a square of the board: the cursor goes there and Enter
// paints it. Any other pointer event stays what it is, an unknown key.
void pointer_as_editor_key(int& code, int& scan) {
    PointerCell cell = last_pointer_cell();
    if (scan != SCAN_CLICK || !on_board(cell.column, cell.row)) return;
    place_cursor(cell.column, cell.row);
    code = KEY_ENTER;
    scan = 0;
}

}  // namespace

int run_editor() {
    remove_all_crosses();
    reset_game_state();
    reset_round_squares();
    return_taken_bases();
    draw_editor_status();
    if (game.player_count != 0) {
        editor_cursor_to_base();
    } else {
        game.cursor_x = BOARD_MIN_X;
        game.cursor_y = BOARD_MIN_Y;
        game.cursor_on_board = 1;
    }
    for (;;) {
        show_cursor_hole(1);
        wait_for_key_blinking();
        show_cursor_hole(0);
        int code = 0;
        int scan = read_key(code);
        if (is_pointer_scan(scan)) pointer_as_editor_key(code, scan);
        int leave = scan != 0 ? handle_extended_key(scan) : handle_ordinary_key(code);
        if (leave) break;
    }
    clear_block_point(1);
    clear_block_point(2);
    reset_game_state();
    draw_status_panel();
    return CONTROL_MENU;
}
