/*
 * Prepares the screen, the slots and a first board, then runs a loop in which the menu, the game
 * and the editor each return the control code of the next activity. start_up comes first because
 * the activities work on the player slots and board it fills. The loop ends on CONTROL_EXIT, and
 * only then is the 80-column mode set.
 */
#include "shell/program.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/board.h"
#include "maps/editor.h"
#include "maps/map_file.h"
#include "maps/map_generator.h"
#include "maps/save_leftovers.h"
#include "rules/game_loop.h"
#include "screens/board_display.h"
#include "shell/main_menu.h"
#include "shell/test_mode.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/menus.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/translation.h"

void set_default_slots() {
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        for (int j = 1; j <= MAX_PLAYERS; ++j) allied[i][j] = 0;
        allied[i][i] = 1;
        // The base depends on both the player count and the slot, so player_count must be set
        // before the call. A base that is off the board gives the slot no square.
        const BoardPoint& base = default_bases[game.player_count][i];
        player[i].base_x = base.x;
        player[i].base_y = base.y;
        if (on_board(base.x, base.y)) set_owner(base.x, base.y, i);
        player[i].colour_unconquered = default_colours[i][0];
        player[i].colour_conquered = default_colours[i][1];
        player[i].player_type = 0;
        std::snprintf(player[i].name, sizeof player[i].name, "%s", tr(default_names[i]));
    }
}

namespace {

// Tells only whether the file is found; the path is dropped, and load_map decides whether the
// contents are accepted.
int start_map_can_be_opened() {
    std::string path;
    return find_map_file("logo1.map", path);
}

}  // namespace

void start_up() {
    install_test_mode();
    // Saves that a kill cut short left their files beside the maps.
    remove_save_leftovers(std::time(nullptr));
    set_text_mode(MODE_40);
    // Seeding comes before generate_random_map below, so the random board depends on the time of
    // day.
    seed_random(static_cast<uint32_t>(time_of_day()));
    set_cursor_visible(0);
    clear_board_for_map();
    set_default_slots();
    build_char_sets();
    replace_char(MENU_PLAYERS.title, ' ', static_cast<char>(FRAME_HORIZONTAL));
    draw_status_panel();
    clear_board_area();
    show_info();
    // A start map that is refused leaves an empty board: a random one replaces it.
    if (start_map_can_be_opened() && load_map("logo1.map")) {
        redraw_all();
    } else {
        generate_random_map();
    }
    flush_keyboard();
}

void program_main() {
    start_up();
    int control = CONTROL_MENU;
    while (control != CONTROL_EXIT) {
        switch (control) {
        case CONTROL_MENU: control = main_menu(); break;
        case CONTROL_GAME: control = run_game_loop(); break;
        case CONTROL_EDITOR: control = run_editor(); break;
        default:
            // An unknown code is reported once and turned into the menu, so the loop cannot repeat
            // the error for ever.
            show_error(tr("Virheellinen kontrollikoodi"));
            control = CONTROL_MENU;
            break;
        }
    }
    set_text_mode(MODE_80);
}
