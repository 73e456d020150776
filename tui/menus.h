// Pull-down menus: a framed window with a grid of items, one highlighted.
#pragma once

#include <cstdint>

#include "tui/windows.h"

enum MenuKind : int16_t { wrap_all = 0, leave_sideways = 1, leave_vertically = 2 };

inline constexpr int MENU_ITEM_LENGTH = 40;

struct Menu {
    int16_t x, y;
    int16_t columns, rows;
    int16_t current_column, current_row;
    MenuKind kind;
    int16_t column_offset[11];  // [1..10]
    char title[41];
    char items[11][11][MENU_ITEM_LENGTH + 1];  // [column][row], 1-based
};

extern Menu MENU_ACTION;
extern Menu MENU_SETTINGS;
extern Menu MENU_HELP;
extern Menu MENU_PLAYERS;
extern Menu MENU_COLOUR;
extern Menu MENU_MAP_INFO;
extern Menu MENU_PLAYER_TYPE;
extern Menu MENU_MAP_LIST;
extern Menu MENU_TEST;
extern Menu MENU_TEST_RUN;

void open_menu_window(Menu& menu, Window& window);
void draw_menu_item(const Menu& menu, int column, int row, int highlighted);
int move_selection(Menu& menu, int dx, int dy);
int choose_from_menu(Menu& menu);

// Every menu back to its program-start contents.
void reset_menus();
