#include "shell/main_menu.h"

#include "board/board.h"
#include "maps/map_catalogue.h"
#include "maps/map_generator.h"
#include "rules/control_codes.h"
#include "screens/board_display.h"
#include "screens/boss_screen.h"
#include "screens/help_pages.h"
#include "shell/settings_map.h"
#include "shell/settings_players.h"
#include "shell/settings_toggles.h"
#include "shell/test_mode.h"
#include "tui/escape_watch.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/menus.h"
#include "tui/messages.h"
#include "tui/windows.h"

namespace {

// An item's action either stays in the open pull-down or leaves the menu
// state with a control code.
constexpr int STAY = -1;

Menu* const PULL_DOWNS[MENU_BAR_ENTRIES + 1] = {nullptr, &MENU_ACTION, &MENU_SETTINGS, &MENU_HELP};

int action_item(int row, Window& window, char* file_name) {
    switch (row) {
    case 1:  // Peli: the game in progress goes on
        if (game.player_count == 0) return STAY;
        close_window(window);
        if (game.test_run_active) {
            game.test_run_active = 0;
            draw_bottom_line();
        }
        return CONTROL_GAME;
    case 2:  // Editori
        close_window(window);
        game.test_run_active = 0;
        game.conquest_this_round = 0;
        return CONTROL_EDITOR;
    case 3:  // Piirrä kartta
        if (ask_player_count() == 0 || game.player_count == 0) return STAY;
        game.test_run_active = 0;
        game.conquest_this_round = 0;
        close_window(window);
        generate_random_map();
        draw_menu_titles(1);
        return CONTROL_MENU;
    case 4:  // Lataa kartta
        if (choose_map_dialog() == 0) return STAY;
        game.test_run_active = 0;
        close_window(window);
        redraw_all();
        return CONTROL_MENU;
    case 5:  // Talleta kartta
        save_map_action(file_name);
        return STAY;
    case 6: {  // Testaus: 1 a new run, 2 the old run goes on
        int a = test_menu();
        if (a == 0) return STAY;
        close_window(window);
        if (a == 1) {
            redraw_all();
            // A computer's turn begins with this message: an Esc typed
            // during it asks whether to leave, as it does in the turn.
            watch_escape(player[game.current_player].player_type != 0);
            announce_test_game(1);
        }
        return CONTROL_GAME;
    }
    case 7:  // Pomo tulee
        show_boss_screen();
        return STAY;
    case 8:  // Info
        show_info();
        return STAY;
    case 9:  // Lopetus
        if (!confirm_quit()) return STAY;
        close_window(window);
        return CONTROL_EXIT;
    default: return STAY;
    }
}

// Every settings item stays in the pull-down.
void settings_item(int row) {
    switch (row) {
    case 1:
        if (game.player_count != 0) edit_players();
        break;
    case 2: edit_map_info(); break;
    case 3: ask_delay(game.computer_delay_ms); break;
    case 4: toggle_sound(); break;
    case 5: toggle_help_messages(); break;
    default: break;
    }
}

int carry_out_item(Window& window, char* file_name) {
    int row = PULL_DOWNS[game.open_menu]->current_row;
    switch (game.open_menu) {
    case 1: return action_item(row, window, file_name);
    case 2: settings_item(row); return STAY;
    default: show_help(row); return STAY;
    }
}

// A click on a title of the menu bar: the bar steps to it, then Enter
// opens its pull-down. Any other pointer event has no use here (0).
int pointer_as_bar_key(int scan) {
    PointerCell cell = last_pointer_cell();
    int entry = scan == SCAN_CLICK ? menu_bar_entry_at(cell.column, cell.row) : 0;
    if (entry == 0) return 0;
    if (entry != game.open_menu) step_menu_bar(entry - game.open_menu);
    return KEY_ENTER;
}

}  // namespace

void step_menu_bar(int delta) {
    wrap_step(game.open_menu, delta, MENU_BAR_ENTRIES);
    draw_menu_titles(1);
}

int run_pull_down() {
    // Lives for this visit of the pull-downs: a second save offers the name
    // typed before.
    char file_name[9] = "";
    write_settings_marks();
    for (;;) {
        Menu& menu = *PULL_DOWNS[game.open_menu];
        Window window;
        open_menu_window(menu, window);
        for (;;) {
            int c = choose_from_menu(menu);
            if (c == 0) {
                close_window(window);
                return CONTROL_MENU;
            }
            if (c == SCAN_LEFT || c == SCAN_RIGHT) {
                step_menu_bar(c == SCAN_LEFT ? -1 : +1);
                close_window(window);
                break;  // the neighbouring pull-down opens
            }
            if (c == 1) {
                int r = carry_out_item(window, file_name);
                if (r != STAY) return r;
            }
        }
    }
}

int main_menu() {
    for (;;) {
        draw_menu_titles(1);
        for (bool waiting = true; waiting;) {
            // The code byte decides, ordinary or extended alike: K and M
            // step the bar as Left and Right do.
            int code = 0;
            int scan = read_key(code);
            if (is_pointer_scan(scan)) code = pointer_as_bar_key(scan);
            switch (code) {
            case REDRAW_KEY:
                redraw_all();
                waiting = false;
                break;
            case KEY_ENTER: {
                int r = run_pull_down();
                draw_menu_titles(0);
                return r;
            }
            case KEY_ESC:
                if (confirm_quit()) {
                    draw_menu_titles(0);
                    return CONTROL_EXIT;
                }
                break;
            case SCAN_LEFT: step_menu_bar(-1); break;
            case SCAN_RIGHT: step_menu_bar(+1); break;
            default: flush_keyboard(); break;
            }
        }
    }
}
