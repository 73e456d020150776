/*
 * Plays one map again and again and keeps score by player name. start_test_run loads the chosen
 * map, then begin_run zeroes the counters in game and copies the slots' names and colours into the
 * test_ globals. When a game ends, next_test_game, reached through the hook, books the win and the
 * rounds, then reloads the map or closes the run. end_run leaves the counters standing, so
 * show_test_results can still show them afterwards.
 */
#include "shell/test_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "maps/map_file.h"
#include "rules/game_loop.h"
#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/field_dialog.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/menus.h"
#include "tui/messages.h"
#include "tui/translation.h"
#include "tui/windows.h"

int16_t test_player_count = 0;
char test_names[MAX_PLAYERS + 1][9];
int16_t test_colours[MAX_PLAYERS + 1];

// TRANSLATORS: the results window holds 19 characters a row; the wins
// are written at column 14 under the heading's second word, the labels'
// numbers right after their 14 characters.
const char* const TEST_RESULTS_HEADING = N_("Pelaaja:  Voitot:");
const char* const TEST_GAMES_LABEL = N_("Pelejä yht:   "_cp);
const char* const TEST_LENGTH_LABEL = N_("Keskim.kesto: ");
const char* const TEST_NONE_PLAYED = N_("Testipelejä ei pelattu"_cp);

namespace {

int load_test_map(const char* name) { return load_map(map_file_name(name).c_str()); }

void begin_run() {
    game.test_run_active = 1;
    game.test_games_played = 0;
    game.conquest_this_round = 0;
    game.test_total_rounds = 0;
    test_player_count = game.player_count;
    for (int i = 1; i <= game.player_count; ++i) {
        game.test_wins[i] = 0;
        // The whole nine-byte row is copied, terminator included, because later wins are matched
        // against this copy with strcmp.
        std::memcpy(test_names[i], player[i].name, sizeof test_names[i]);
        test_colours[i] = player[i].colour_unconquered;
    }
}

void end_run() {
    game.game_over = 1;
    game.test_run_active = 0;
    game.conquest_this_round = 0;
}

}  // namespace

void install_test_mode() { next_test_game_hook = next_test_game; }

void reset_test_mode() {
    install_test_mode();
    test_player_count = 0;
    std::memset(test_names, 0, sizeof test_names);
    std::memset(test_colours, 0, sizeof test_colours);
}

// With names Punainen, Vihreä, Punainen in slots 1 to 3, a win of Punainen gives bits 1 and 3,
// that is 2 + 8 = 10. A winner that matches no name gives 0, and a count above MAX_PLAYERS is cut
// to the rows the table has.
unsigned test_win_slots(const char (*names)[9], int count, const char* winner) {
    unsigned slots = 0;
    for (int i = 1; i <= count && i <= MAX_PLAYERS; ++i)
        if (std::strcmp(names[i], winner) == 0) slots |= 1u << i;
    return slots;
}

int ask_test_map(char* buffer) {
    static const FieldDialog dialog = {8, 15, 24, 17, N_("Kartta:"), 9, 8, &file_name_chars, N_("Testaus")};
    return run_field_dialog(dialog, buffer);
}

int start_test_run() {
    Window window;
    open_menu_window(MENU_TEST_RUN, window);
    for (;;) {
        if (choose_from_menu(MENU_TEST_RUN) != 1) {
            close_window(window);
            return 0;
        }
        if (MENU_TEST_RUN.current_row == 1) {
            // A name that does not load leaves the run state as it was: a
            // run still going on must keep reloading its own map.
            char name[sizeof game.test_map_name];
            std::memcpy(name, game.test_map_name, sizeof name);
            if (ask_test_map(name) && load_test_map(name)) {
                std::memcpy(game.test_map_name, name, sizeof name);
                // Comes after the load, since it takes the player count, names and colours from
                // the slots the map has filled.
                begin_run();
                close_window(window);
                return 1;
            }
        } else if (game.test_run_active) {
            close_window(window);
            return 2;
        } else {
            show_message(tr("Testiajoa ei aloitettu"), 0);
        }
    }
}

void show_test_results() {
    // Also keeps the average below from dividing by zero.
    if (game.test_games_played == 0) {
        show_message(tr(TEST_NONE_PLAYED), 0);
        return;
    }
    int n = test_player_count;
    Window window;
    // The window grows by one row a player: with four it ends on row 24, the names take inner rows
    // 4 to 7 and the two totals rows 9 and 10.
    open_framed_window(6, 14, 26, 20 + n, window, tr("Testitulos:"), DIALOG_BACKGROUND);
    move_cursor(2, 2);
    print_text("%s", tr(TEST_RESULTS_HEADING));
    for (int i = 1; i <= n; ++i) {
        set_foreground(test_colours[i]);
        move_cursor(2, i + 3);
        print_text("%s", test_names[i]);
        move_cursor(14, i + 3);
        print_text("%i", game.test_wins[i]);
    }
    set_foreground(0);
    move_cursor(2, n + 5);
    print_text("%s%i", tr(TEST_GAMES_LABEL), game.test_games_played);
    move_cursor(2, n + 6);
    print_text("%s%.1f", tr(TEST_LENGTH_LABEL),
               static_cast<double>(game.test_total_rounds) / static_cast<double>(game.test_games_played));
    wait_key(0, 1);
    close_window(window);
}

int test_menu() {
    Window window;
    open_menu_window(MENU_TEST, window);
    for (;;) {
        if (choose_from_menu(MENU_TEST) != 1) {
            close_window(window);
            return 0;
        }
        if (MENU_TEST.current_row == 1) {
            // Both 1 and 2 close this menu too and go up to the caller; 0 keeps it open for
            // another choice.
            int started = start_test_run();
            if (started) {
                close_window(window);
                return started;
            }
        } else {
            show_test_results();
        }
    }
}

void announce_test_game(int number) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", number);
    // The composed text belongs to this function, which frees it after showing it; without a text
    // the game starts unannounced.
    char* text = compose_message(tr("Testipeli numero %s alkaa"), digits);
    if (text) {
        show_message(text, 3.0f);
        std::free(text);
    }
}

int next_test_game() {
    game.game_over = 0;
    ++game.test_games_played;
    // The winner is whoever holds the turn when the game ends. Name and round number are read
    // before the map is loaded again, as the load sets up the slots anew.
    unsigned credited = test_win_slots(test_names, test_player_count, player[game.current_player].name);
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (credited & (1u << i)) ++game.test_wins[i];
    game.test_total_rounds += game.round_number;
    if (!load_test_map(game.test_map_name)) {
        // Sets game_over again, which was cleared at the top.
        end_run();
        return 1;
    }
    redraw_all();
    // The counter holds finished games: after the first it is 1, and game 2 is announced.
    announce_test_game(game.test_games_played + 1);
    return 0;
}
