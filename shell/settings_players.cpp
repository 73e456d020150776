/*
 * Runs the player table, a menu whose items are texts built from the player slots and the alliance
 * matrix. refresh_player_table fills the whole table, while the single edits change the slot and
 * rewrite just the items they touch. edit_players sends each choice to its edit by column and
 * keeps the table open until it is left. The mark for exchanging two slots lives in exchange_row
 * between choices, and the number items are drawn from it.
 */
#include "shell/settings_players.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "screens/board_display.h"
#include "shell/item_marks.h"
#include "shell/main_menu.h"
#include "shell/player_names.h"
#include "shell/settings_dialog.h"
#include "tui/key_input.h"
#include "tui/menus.h"
#include "tui/sound_effects.h"
#include "tui/translation.h"
#include "tui/windows.h"

// The slot marked for an exchange, or 0 when none is; slots count from 1.
int16_t exchange_row = 0;

namespace {

// Columns of the table before the alliance grid.
constexpr int NUMBER_COLUMN = 1;
constexpr int NAME_COLUMN = 2;
constexpr int COLOUR_COLUMN = 3;
// The alliance grid follows directly: the cell for player j is in column TYPE_COLUMN + j, so j = 2
// is column 6.
constexpr int TYPE_COLUMN = 4;

// Leaves the table, closes the settings pull-down, redraws the screen in
// the new colours and opens the pull-down and its first item again, so the
// table comes back over a fresh board.
constexpr uint8_t REDRAW_RUN[6] = {27, 27, 0, REDRAW_KEY, 13, 13};

char* item(int column, int row) { return MENU_PLAYERS.items[column][row]; }

void set_item_text(int column, int row, const char* text) {
    char* out = item(column, row);
    int n = 0;
    for (; n < PLAYER_NAME_WIDTH && text[n] != 0; ++n) out[n] = text[n];
    // Blanks fill the rest of the cell, so a shorter text leaves no letters of the old one.
    for (; n < PLAYER_NAME_WIDTH; ++n) out[n] = ' ';
    out[n] = 0;
}

void write_number_item(int row) {
    int marked = exchange_row == row;
    // Slot 2 reads ">2<" when marked and " 2 " otherwise, the same width both ways.
    std::snprintf(item(NUMBER_COLUMN, row), MENU_ITEM_LENGTH + 1, "%c%d%c", marked ? '>' : ' ', row,
                  marked ? '<' : ' ');
}

void write_alliance_mark(int i, int j) {
    char* out = item(TYPE_COLUMN + j, i);
    // The diagonal shows as allied whatever the matrix holds.
    out[0] = mark_char(i == j || allied[i][j] != 0);
    out[1] = 0;
}

}  // namespace

void refresh_player_table() {
    int n = game.player_count;
    if (n < 1 || n > MAX_PLAYERS) return;
    MENU_PLAYERS.columns = static_cast<int16_t>(TYPE_COLUMN + n);
    MENU_PLAYERS.rows = static_cast<int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        write_number_item(i);
        set_item_text(NAME_COLUMN, i, player[i].name);
        set_item_text(COLOUR_COLUMN, i, colour_name(player[i].colour_unconquered));
        set_item_text(TYPE_COLUMN, i, type_name(player[i].player_type));
        for (int j = 1; j <= n; ++j) write_alliance_mark(i, j);
    }
    // The cursor may be left from a larger table: after going from 4 players to 2, row 4 becomes 2
    // and column 8 becomes 6.
    if (MENU_PLAYERS.current_row > n) MENU_PLAYERS.current_row = static_cast<int16_t>(n);
    if (MENU_PLAYERS.current_column > TYPE_COLUMN + n)
        MENU_PLAYERS.current_column = static_cast<int16_t>(TYPE_COLUMN + n);
}

void edit_player_name(int slot) {
    static const FieldDialog dialog = {15, 9, 29, 11, N_("Nimi:"), 7, PLAYER_NAME_WIDTH, &file_name_chars, nullptr};
    char text[PLAYER_NAME_WIDTH + 1];
    // The dialog works on a copy, so Esc leaves the slot's name as it was. The copy takes the
    // closing zero too, which is why name must hold at least 9 characters.
    std::memcpy(text, player[slot].name, sizeof text);
    text[PLAYER_NAME_WIDTH] = 0;
    if (!run_field_dialog(dialog, text)) return;
    std::memcpy(player[slot].name, text, sizeof text);
    set_item_text(NAME_COLUMN, slot, player[slot].name);
}

int choose_player_colour(int slot) {
    Window window;
    open_menu_window(MENU_COLOUR, window);
    int chosen = choose_from_menu(MENU_COLOUR);
    close_window(window);
    if (chosen == 0) return 0;
    // The menu row is used as an index into default_colours, so the order of the colour menu has
    // to match that table.
    int r = MENU_COLOUR.current_row;
    player[slot].colour_unconquered = default_colours[r][0];
    player[slot].colour_conquered = default_colours[r][1];
    set_item_text(COLOUR_COLUMN, slot, colour_name(player[slot].colour_unconquered));
    return 1;
}

void choose_player_type(int slot) {
    Window window;
    open_menu_window(MENU_PLAYER_TYPE, window);
    int chosen = choose_from_menu(MENU_PLAYER_TYPE);
    close_window(window);
    if (chosen == 0) return;
    // Rows count from 1 and types from 0: row 1 is the human, row 3 is type 2, "Kone 2".
    player[slot].player_type = static_cast<int16_t>(MENU_PLAYER_TYPE.current_row - 1);
    set_item_text(TYPE_COLUMN, slot, type_name(player[slot].player_type));
}

void toggle_alliance(int column, int row) {
    // Column 6 in row 1 is the pair 1 and 2. The diagonal, a player with itself, is refused with a
    // sound and changes nothing.
    int i = row, j = column - TYPE_COLUMN;
    if (i == j) {
        play_effect(EFFECT_SIREN);
        return;
    }
    // A new alliance may end a finished game, and the computer player has
    // to judge the board again.
    game.computer_ready = 0;
    game.game_over = 0;
    // Both directions are flipped together, so a symmetric matrix stays symmetric.
    allied[i][j] = !allied[i][j];
    allied[j][i] = !allied[j][i];
    write_alliance_mark(i, j);
    write_alliance_mark(j, i);
    // The mirrored cell is drawn with 0 and the chosen cell with 1, the value choose_number also
    // passes for the item it was chosen on.
    draw_menu_item(MENU_PLAYERS, TYPE_COLUMN + i, j, 0);
    draw_menu_item(MENU_PLAYERS, TYPE_COLUMN + j, i, 1);
}

namespace {

// Enter on the slot number: mark, unmark, or exchange with the marked
// slot. True when the table must be opened again.
bool choose_number(int row) {
    // With no mark, choosing 2 marks it; choosing 2 again clears it; choosing 3 instead swaps
    // slots 2 and 3.
    if (exchange_row == row || exchange_row == 0) {
        exchange_row = static_cast<int16_t>(exchange_row == row ? 0 : row);
        write_number_item(row);
        draw_menu_item(MENU_PLAYERS, NUMBER_COLUMN, row, 1);
        return false;
    }
    swap_player_slots(exchange_row, row);
    // Cleared before the refresh, because write_number_item reads it and would draw the old mark
    // again.
    exchange_row = 0;
    refresh_player_table();
    draw_status_panel();
    draw_menu_titles(1);
    return true;
}

}  // namespace

void edit_players() {
    if (game.player_count < 1) return;
    exchange_row = 0;
    refresh_player_table();
    // Each outer round opens the window once; the inner loop handles choices in it until the table
    // is left or has to be opened again.
    for (;;) {
        Window window;
        open_menu_window(MENU_PLAYERS, window);
        bool reopen = false;
        while (!reopen) {
            if (choose_from_menu(MENU_PLAYERS) == 0) {
                close_window(window);
                return;
            }
            int column = MENU_PLAYERS.current_column, row = MENU_PLAYERS.current_row;
            switch (column) {
            case NUMBER_COLUMN:
                reopen = choose_number(row);
                break;
            case NAME_COLUMN:
                edit_player_name(row);
                draw_status_panel();
                draw_menu_titles(1);
                break;
            case COLOUR_COLUMN:
                if (choose_player_colour(row)) {
                    draw_status_panel();
                    // The keys only wait in the queue here; they act when choose_from_menu reads
                    // them, so reopen stays false and the first Esc leaves through the return
                    // above.
                    push_keys(sizeof REDRAW_RUN, REDRAW_RUN);
                    draw_menu_titles(1);
                }
                break;
            case TYPE_COLUMN:
                choose_player_type(row);
                break;
            // Columns from 5 on are the alliance grid.
            default:
                toggle_alliance(column, row);
                break;
            }
        }
        // Reached only after an exchange of slots, since leaving the table closes the window on
        // its own path.
        close_window(window);
    }
}

void reset_settings_players() { exchange_row = 0; }
