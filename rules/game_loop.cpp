#include "rules/game_loop.h"

#include "board/board.h"
#include "rules/attack.h"
#include "rules/computer_turn.h"
#include "rules/control_codes.h"
#include "rules/crosses.h"
#include "rules/cursor.h"
#include "rules/guerrilla.h"
#include "rules/pockets.h"
#include "rules/round_change.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/cp437.h"
#include "tui/escape_watch.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/sound_effects.h"
#include "tui/translation.h"

namespace {

int round_limit = 0;
uint32_t turn_count = 0;

void warn() {
    play_effect(EFFECT_SIREN);
    flush_keyboard();
}

void start_selected_move() {
    switch (game.selected_mode) {
    case MOVE_ATTACK: attack(); break;
    case MOVE_GUERRILLA: guerrilla_attack(); break;
    case MOVE_DEFENCE: defence(); break;
    default: break;
    }
}

// One key of the game: 1 when it asks to leave the game loop.
int handle_game_key(int code, int scan) {
    if (scan != 0) {
        switch (scan) {
        case SCAN_F1: attack(); break;
        case SCAN_F3: guerrilla_attack(); break;
        case SCAN_F4: defence(); break;
        case SCAN_F10: return 1;
        case SCAN_HOME: cursor_to_base(); break;
        case SCAN_UP: move_cursor(0, -1, 0); break;
        case SCAN_LEFT: move_cursor(-1, 0, 0); break;
        case SCAN_RIGHT: move_cursor(1, 0, 0); break;
        case SCAN_DOWN: move_cursor(0, 1, 0); break;
        case SCAN_DEL: remove_all_crosses(); break;
        case SCAN_SHIFT_F1: end_turn(); break;
        case SCAN_CTRL_LEFT: move_cursor(-5, 0, 0); break;
        case SCAN_CTRL_RIGHT: move_cursor(5, 0, 0); break;
        default: warn(); break;
        }
        return 0;
    }
    switch (code) {
    case KEY_ENTER:
        if (game.cursor_on_board)
            toggle_cross(game.cursor_x, game.cursor_y);
        else
            start_selected_move();
        return 0;
    case KEY_ESC: return 1;
    default: warn(); return 0;
    }
}

// A pointer event as the game's own action: a click on a square puts the
// cursor there, and on the cursor's own square is Enter; a click on a move
// label selects it in the move bar, then Enter starts it.
struct GamePointer {
    enum What { NO_USE, SQUARE, MOVE } what;
    int x, y, mode;
    bool enter;
};

GamePointer read_game_pointer(int scan, PointerCell cell) {
    if (scan != SCAN_CLICK) return {};
    if (on_board(cell.column, cell.row)) {
        bool here = game.cursor_on_board && game.cursor_x == cell.column && game.cursor_y == cell.row;
        return {GamePointer::SQUARE, cell.column, cell.row, 0, here};
    }
    int mode = move_label_at(cell.column, cell.row);
    // A test run has no move bar.
    if (mode == 0 || game.test_run_active) return {};
    return {GamePointer::MOVE, 0, 0, mode, true};
}

// The pointer event as a key of the game's key table, after the cursor has
// gone where it points: Enter, or the event itself when it has no use here,
// which the table answers as an unknown key. False when moving the cursor
// was all it did.
bool pointer_as_game_key(int& code, int& scan) {
    GamePointer meant = read_game_pointer(scan, last_pointer_cell());
    switch (meant.what) {
    case GamePointer::SQUARE:
        if (!meant.enter) place_cursor(meant.x, meant.y);
        break;
    case GamePointer::MOVE: select_in_move_bar(meant.mode); break;
    default: return true;
    }
    if (!meant.enter) return false;
    code = KEY_ENTER;
    scan = 0;
    return true;
}

int play_game() {
    cursor_to_base();
    for (;;) {
        show_cursor_hole(1);
        for (;;) {
            if (escape_leaves_game()) return CONTROL_MENU;
            // Through the turn change after it, the computer's turn lasts
            // until this point.
            watch_escape(player[game.current_player].player_type != 0);
            // Only the player to move types; a computer's turn is led by the host.
            heed_keys_from(player[game.current_player].player_type == 0 && !game.game_over ? game.current_player : 0);
            if (game.game_over) {
                show_cursor_hole(0);
                // A test run records the game and goes straight on with
                // the next one, unless the run cannot go on.
                if (game.test_run_active && next_test_game_hook && next_test_game_hook() == 0) continue;
                show_message(tr("Peli päättynyt"_cp), 0);
                return CONTROL_MENU;
            }
            if (round_limit > 0 && game.round_number > round_limit) return CONTROL_MENU;
            if (player[game.current_player].player_type != 0 && computer_turn_step()) return CONTROL_MENU;
            wait_for_key_blinking();
            show_cursor_hole(0);
            if (!game.cursor_on_board) draw_move_label(game.selected_mode, 0);
            int code = 0;
            int scan = read_key(code);
            bool act = !is_pointer_scan(scan) || pointer_as_game_key(code, scan);
            if (act && handle_game_key(code, scan)) return CONTROL_MENU;
            if (game.cursor_on_board) break;
            draw_move_label(game.selected_mode, 1);
        }
    }
}

}  // namespace

int (*next_test_game_hook)() = nullptr;

void set_round_limit(int round) { round_limit = round; }

void reset_game_loop() {
    round_limit = 0;
    turn_count = 0;
    forget_computer_plan();
}

uint32_t turns_ended() { return turn_count; }

int run_game_loop() {
    forget_computer_plan();
    int control = play_game();
    heed_keys_from(0);
    reset_escape_watch();
    return control;
}

void end_turn() {
    ++turn_count;
    game.tries_left = 6;
    remove_all_crosses();
    // A player whose base the mover holds surrenders; slots renumber, so
    // the scan starts again after each surrender.
    for (int i = 1; i <= game.player_count; ++i) {
        if (i == game.current_player) continue;
        if (square_owner(player[i].base_x, player[i].base_y) != game.current_player) continue;
        surrender(game.current_player, i);
        i = 0;
    }
    game.game_over = static_cast<int16_t>(all_allied());
    if (game.game_over) return;
    change_turn();
    if (no_conquest_possible())
        change_round();
    else
        wrap_step(game.current_player, 1, game.player_count);
    draw_status_panel();
    cursor_to_base();
    flush_keyboard();
}
