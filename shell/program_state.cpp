/*
 * Calls the modules' own reset functions one after another and ends with a fixed random seed. A
 * module that gains a global needs it covered by one of these calls, or the value survives into
 * the next run.
 */
#include "shell/program_state.h"

#include "board/board.h"
#include "computer/evaluation.h"
#include "computer/trace.h"
#include "maps/editor.h"
#include "maps/map_catalogue.h"
#include "maps/map_generator.h"
#include "rules/game_loop.h"
#include "rules/pockets.h"
#include "screens/board_display.h"
#include "screens/boss_screen.h"
#include "shell/settings_players.h"
#include "shell/test_mode.h"
#include "tui/console.h"
#include "tui/escape_watch.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/menus.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"
#include "tui/windows.h"

void reset_program_state() {
    reset_console();
    reset_toolkit_settings();
    reset_board_model();
    reset_evaluation();
    reset_trace();
    reset_helpers();
    reset_windows();
    reset_key_input();
    reset_escape_watch();
    reset_menus();
    reset_messages();
    reset_board_display();
    reset_game_loop();
    turn_change_window_hook = nullptr;
    reset_map_generator();
    reset_settings_players();
    reset_test_mode();
    reset_map_catalogue();
    reset_boss_screen();
    reset_editor();
    // The fixed seed gives each run the same random sequence, until start_up seeds again from the
    // time of day.
    seed_random(1);
}
