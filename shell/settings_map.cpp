/*
 * Edits the settings through small field dialogs and one menu, writing straight into the game
 * state or the caller's variable. A changed player count also resets the slots in use, since bases
 * depend on the count. The switches show their state inside the menu's item texts, so
 * edit_map_info rewrites those after each choice.
 */
#include "shell/settings_map.h"

#include <cstring>

#include "board/board.h"
#include "shell/item_marks.h"
#include "shell/player_names.h"
#include "shell/settings_dialog.h"
#include "tui/cp437.h"
#include "tui/key_input.h"
#include "tui/menus.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

// Going from 4 players to 3 resets slots 1 to 3; slot 4 keeps its base, colours and name but loses
// its alliances with them.
void give_default_slots() {
    int n = game.player_count;
    for (int i = 1; i <= n; ++i) {
        PlayerSlot& p = player[i];
        p.base_x = default_bases[n][i].x;
        p.base_y = default_bases[n][i].y;
        p.colour_unconquered = default_colours[i][0];
        p.colour_conquered = default_colours[i][1];
        p.player_type = 0;
        // colour_name returns a shared buffer that the next call overwrites, so the text is copied
        // at once.
        std::memcpy(p.name, colour_name(p.colour_unconquered), 8);  // always 8 cells
        p.name[8] = 0;
        for (int j = 1; j <= MAX_PLAYERS; ++j)
            if (j != i) allied[i][j] = allied[j][i] = 0;
    }
}

void write_map_info_marks() {
    set_item_mark(MENU_MAP_INFO, 1, 1, MAP_INFO_MARK_INDEX, game.centre_connection);
    set_item_mark(MENU_MAP_INFO, 1, 2, MAP_INFO_MARK_INDEX, game.base_connection);
}

}  // namespace

int ask_player_count() {
    static const FieldDialog dialog = {4, 8, 15, 10, N_("Pelaajia:"), 11, 1, &player_count_chars, nullptr};
    char text[2] = {static_cast<char>('0' + game.player_count), 0};
    if (!run_field_dialog(dialog, text)) return 0;
    int before = game.player_count;
    // Any other character leaves the count alone and ends in result 1. With no players the field
    // starts as "0", and accepting that keeps the count at 0, which the caller has to check for.
    if (text[0] >= '2' && text[0] <= '4') game.player_count = static_cast<int16_t>(text[0] - '0');
    if (game.player_count == before) return 1;
    give_default_slots();
    return 2;
}

void ask_map_size(int16_t& setting, int k) {
    // Built anew on each call because the position follows k: 12 to 14 for k = 1, 13 to 15 for k =
    // 2. The three-digit field keeps the result within 999.
    FieldDialog dialog = {21, 11 + k, 30, 13 + k, N_("Koko:"), 7, 3, &digit_chars, nullptr};
    edit_number_setting(dialog, setting);
}

void ask_delay(int16_t& setting) {
    static const FieldDialog dialog = {13, 9, 39, 11, N_("Viive millisekunteina:"), 24, 3, &digit_chars, nullptr};
    edit_number_setting(dialog, setting);
}

void edit_map_info() {
    write_map_info_marks();
    Window window;
    open_menu_window(MENU_MAP_INFO, window);
    while (choose_from_menu(MENU_MAP_INFO) != 0) {
        switch (MENU_MAP_INFO.current_row) {
        case 1:
            game.centre_connection = !game.centre_connection;
            break;
        case 2:
            game.base_connection = !game.base_connection;
            break;
        case 3:
            ask_map_size(game.map_fixed_size, 1);
            break;
        case 4:
            ask_map_size(game.map_relative_size, 2);
            break;
        }
        write_map_info_marks();
    }
    close_window(window);
}
