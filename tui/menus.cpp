#include "tui/menus.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/translation.h"

namespace {

// A menu of one column of items, its window at (x, y). The window is as
// wide as the first item: a language keeps every item of a menu the same
// length.
Menu column_menu(int x, int y, MenuKind kind, const char* title, std::initializer_list<const char*> items) {
    Menu menu{};
    menu.x = static_cast<int16_t>(x);
    menu.y = static_cast<int16_t>(y);
    menu.columns = 1;
    menu.rows = static_cast<int16_t>(items.size());
    menu.current_column = 1;
    menu.current_row = 1;
    menu.kind = kind;
    menu.column_offset[1] = 1;
    std::snprintf(menu.title, sizeof menu.title, "%s", tr(title));
    int row = 1;
    for (const char* item : items) std::snprintf(menu.items[1][row++], MENU_ITEM_LENGTH + 1, "%s", tr(item));
    return menu;
}

Menu action_menu() {
    // TRANSLATORS: the items of a pull-down are equally long, a blank before
    // and after the longest; the Toiminta pull-down is at most 19 wide.
    return column_menu(2, 4, leave_sideways, "",
                       {N_(" Peli           "), N_(" Editori        "), N_(" Piirrä kartta  "_cp),
                        N_(" Lataa kartta   "), N_(" Talleta kartta "), N_(" Testaus        "),
                        N_(" Pomo tulee     "), N_(" Info           "), N_(" Lopetus        ")});
}

Menu settings_menu() {
    return column_menu(17, 4, leave_sideways, "",
                       {N_(" Pelaajien tiedot "), N_(" Kartan tiedot    "), N_(" Konepelin viive  "),
                        N_(" Ääniefektit      "_cp), N_(" Apuviestit       ")});
}

Menu help_menu() { return column_menu(33, 4, leave_sideways, "", {N_(" Pelaaminen "), N_(" Näppäimet  "_cp)}); }

// The player table: the dialog of the player data writes its items.
Menu players_menu() {
    Menu menu{};
    menu.x = 19;
    menu.y = 7;
    menu.columns = 8;
    menu.rows = 4;
    menu.current_column = 1;
    menu.current_row = 1;
    menu.kind = wrap_all;
    const int16_t offsets[8] = {1, 4, 13, 22, 31, 33, 35, 37};
    const int lengths[8] = {3, 8, 8, 8, 1, 1, 1, 1};
    for (int j = 1; j <= 8; ++j) {
        menu.column_offset[j] = offsets[j - 1];
        for (int i = 1; i <= 4; ++i) {
            std::memset(menu.items[j][i], ' ', lengths[j - 1]);
            menu.items[j][i][lengths[j - 1]] = 0;
        }
    }
    // TRANSLATORS: the heads of the player table's columns: each word starts
    // where the Finnish one does (columns 4, 13, 22 and 31), 37 in all.
    std::snprintf(menu.title, sizeof menu.title, "%s", tr(" # Nimi:    Väri:    Tyyppi:  Liitot:"_cp));
    return menu;
}

Menu colour_menu() {
    return column_menu(24, 8, wrap_all, N_("Väri:"_cp),
                       {N_(" Punainen "), N_(" Sininen  "), N_(" Vihreä   "_cp), N_(" Violetti ")});
}

Menu map_info_menu() {
    return column_menu(20, 8, wrap_all, "",
                       {N_(" Keskipisteyhteys   "), N_(" Tukikohtayhteys    "), N_(" Kartan vakiokoko   "),
                        N_(" Kartan suht.koko   ")});
}

Menu player_type_menu() {
    return column_menu(33, 8, wrap_all, "",
                       {N_(" Ihminen - Homo Sapiens    "), N_(" Kone 1  - Helpponakki     "),
                        N_(" Kone 2  - Kevyttä         "_cp), N_(" Kone 3  - Pientä purtavaa "_cp),
                        N_(" Kone 4  - Kovaluu         "), N_(" Kone 5  - Rankka          "),
                        N_(" Kone 6  - Salama          ")});
}

// The map list: the load dialog writes its ten items.
Menu map_list_menu() {
    const char* blank = "          ";
    return column_menu(4, 9, leave_vertically, "",
                       {blank, blank, blank, blank, blank, blank, blank, blank, blank, blank});
}

Menu test_menu() { return column_menu(4, 11, wrap_all, "", {N_(" Testiajo   "), N_(" Testitulos ")}); }

Menu test_run_menu() { return column_menu(6, 13, wrap_all, "", {N_(" Aloita uusi  "), N_(" Jatka vanhaa ")}); }

// The item as drawn; the window's size and a click's item come from the
// same text.
const char* item_text(const Menu& menu, int column, int row) { return menu.items[column][row]; }

void print_item(const Menu& menu, int column, int row) {
    move_cursor(menu.column_offset[column] + 1, row + 1);
    print_text("%s", item_text(menu, column, row));
}

int item_length(const Menu& menu, int column, int row) {
    return static_cast<int>(std::strlen(item_text(menu, column, row)));
}

// The width inside the frame: the last column's items end it, or the title.
int inner_width(const Menu& menu) {
    int w = menu.column_offset[menu.columns] + item_length(menu, menu.columns, 1) - 1;
    int title_length = static_cast<int>(std::strlen(menu.title));
    return title_length > w ? title_length : w;
}

// The window's left column: pushed left to end at column 40.
int window_left(const Menu& menu) {
    int w = inner_width(menu);
    return menu.x + w + 1 > 40 ? 39 - w : menu.x;
}

// What a pointer event means to an open menu: a key of its own, and for a
// click on an item that item, to be made current first.
struct MenuPointer {
    int key;  // 0: the event has no use here
    int column, row;
    bool pass_on;  // a click outside: the screen below sees it too
};

MenuPointer read_menu_pointer(const Menu& menu, int scan, PointerCell cell) {
    if (scan == SCAN_WHEEL_UP) return {SCAN_UP, 0, 0, false};
    if (scan == SCAN_WHEEL_DOWN) return {SCAN_DOWN, 0, 0, false};
    if (scan != SCAN_CLICK || !pointer_cell_on_screen(cell)) return {};
    int left = window_left(menu);
    int x = cell.column - left, y = cell.row - menu.y;
    if (x < 0 || x > inner_width(menu) + 1 || y < 0 || y > menu.rows + 1) return {KEY_ESC, 0, 0, true};
    for (int j = 1; j <= menu.columns; ++j) {
        int from = menu.column_offset[j];
        if (y >= 1 && y <= menu.rows && x >= from && x < from + item_length(menu, j, y)) return {KEY_ENTER, j, y, false};
    }
    return {};  // the frame, or between items
}

// The click is read again by whoever reads keys next, after the menu.
void pass_pointer_on(int scan, PointerCell cell) {
    const uint8_t event[4] = {0, static_cast<uint8_t>(scan), static_cast<uint8_t>(cell.column),
                              static_cast<uint8_t>(cell.row)};
    push_keys(4, event);
}

// The highlight moves to the item as the cursor keys would take it there.
void make_current(Menu& menu, int column, int row) {
    draw_menu_item(menu, menu.current_column, menu.current_row, 0);
    menu.current_column = static_cast<int16_t>(column);
    menu.current_row = static_cast<int16_t>(row);
    draw_menu_item(menu, column, row, 1);
}

// The key a pointer event stands for in the menu, with its effect on the
// current item; 0 when it has none.
int pointer_as_menu_key(Menu& menu, int scan) {
    PointerCell cell = last_pointer_cell();
    MenuPointer meant = read_menu_pointer(menu, scan, cell);
    if (meant.column != 0) make_current(menu, meant.column, meant.row);
    if (meant.pass_on) pass_pointer_on(scan, cell);
    return meant.key;
}

}  // namespace

Menu MENU_ACTION = action_menu();
Menu MENU_SETTINGS = settings_menu();
Menu MENU_HELP = help_menu();
Menu MENU_PLAYERS = players_menu();
Menu MENU_COLOUR = colour_menu();
Menu MENU_MAP_INFO = map_info_menu();
Menu MENU_PLAYER_TYPE = player_type_menu();
Menu MENU_MAP_LIST = map_list_menu();
Menu MENU_TEST = test_menu();
Menu MENU_TEST_RUN = test_run_menu();

void open_menu_window(Menu& menu, Window& window) {
    int left = window_left(menu);
    open_framed_window(left, menu.y, left + inner_width(menu) + 1, menu.y + menu.rows + 1, window, menu.title,
                       DIALOG_BACKGROUND);
    set_foreground(0);
    set_background(DIALOG_BACKGROUND);
    for (int j = 1; j <= menu.columns; ++j)
        for (int i = 1; i <= menu.rows; ++i) print_item(menu, j, i);
}

void draw_menu_item(const Menu& menu, int column, int row, int highlighted) {
    if (highlighted) {
        set_foreground(14);
        set_background(3);
    } else {
        set_foreground(0);
        set_background(DIALOG_BACKGROUND);
    }
    print_item(menu, column, row);
    set_foreground(0);
    set_background(DIALOG_BACKGROUND);
}

int move_selection(Menu& menu, int dx, int dy) {
    if (menu.kind == leave_sideways) {
        if (dx == 1 && menu.current_column == menu.columns) return SCAN_RIGHT;
        if (dx == -1 && menu.current_column == 1) return SCAN_LEFT;
    }
    if (menu.kind == leave_vertically) {
        if (dy == 1 && menu.current_row == menu.rows) return SCAN_DOWN;
        if (dy == -1 && menu.current_row == 1) return SCAN_UP;
    }
    draw_menu_item(menu, menu.current_column, menu.current_row, 0);
    wrap_step(menu.current_column, dx, menu.columns);
    wrap_step(menu.current_row, dy, menu.rows);
    draw_menu_item(menu, menu.current_column, menu.current_row, 1);
    return 0;
}

int choose_from_menu(Menu& menu) {
    draw_menu_item(menu, menu.current_column, menu.current_row, 1);
    for (;;) {
        int code = 0;
        int scan = read_key(code);
        if (is_pointer_scan(scan)) code = pointer_as_menu_key(menu, scan);
        int result = 0;
        switch (code) {
        case KEY_ENTER: return 1;
        case KEY_ESC: return 0;
        case SCAN_UP: result = move_selection(menu, 0, -1); break;
        case SCAN_DOWN: result = move_selection(menu, 0, 1); break;
        case SCAN_LEFT: result = move_selection(menu, -1, 0); break;
        case SCAN_RIGHT: result = move_selection(menu, 1, 0); break;
        case SCAN_PGUP:
        case SCAN_PGDN:
            if (menu.kind == leave_vertically) return code;
            break;
        default: flush_keyboard(); break;
        }
        if (result != 0) return result;
    }
}

void reset_menus() {
    MENU_ACTION = action_menu();
    MENU_SETTINGS = settings_menu();
    MENU_HELP = help_menu();
    MENU_PLAYERS = players_menu();
    MENU_COLOUR = colour_menu();
    MENU_MAP_INFO = map_info_menu();
    MENU_PLAYER_TYPE = player_type_menu();
    MENU_MAP_LIST = map_list_menu();
    MENU_TEST = test_menu();
    MENU_TEST_RUN = test_run_menu();
}
