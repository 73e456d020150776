/*
 * Checks the menus: where their windows open, how items are coloured, and how keys move the
 * selection or end the choice. The menus are global objects that keep their current item and can
 * have their texts overwritten, so the tests rely on starting from reset ones. A menu's window has
 * to be open before move_selection or choose_from_menu is called, since both draw items into it.
 * Keys are scripted in advance, and probes placed among them read the screen while a menu is still
 * waiting.
 */
#include "tui/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"

namespace {

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    // One test pushes a key into the global queue; nothing may be left there for the next.
    void TearDown() override { clear_key_queue(); }
};

// The corners of the framed window a menu opens in.
struct Corners { int left, top, right, bottom; };

// The corners are copied out before the window is closed, and closing it gives the next menu an
// empty screen to open on.
Corners window_of(Menu& menu) {
    Window w;
    open_menu_window(menu, w);
    Corners c{w.left, w.top, w.right, w.bottom};
    close_window(w);
    return c;
}

// The help menu is 14 columns wide, 27 to 40. Its stored x is 33, from where 14 columns would run
// past 40, so the window moves left while x itself stays 33.
TEST_F(MenusTest, MenusOpenAtTheirPlaceOrArePushedLeftToEndAtColumn40) {
    struct Case { Menu* menu; Corners expected; };
    const Case cases[] = {
        {&MENU_ACTION, {2, 4, 19, 14}},      {&MENU_SETTINGS, {17, 4, 36, 10}},
        {&MENU_HELP, {27, 4, 40, 7}},        {&MENU_PLAYERS, {2, 7, 40, 12}},
        {&MENU_COLOUR, {24, 8, 35, 13}},     {&MENU_MAP_INFO, {19, 8, 40, 13}},
        {&MENU_PLAYER_TYPE, {12, 8, 40, 16}}, {&MENU_MAP_LIST, {4, 9, 15, 20}},
        {&MENU_TEST, {4, 11, 17, 14}},       {&MENU_TEST_RUN, {6, 13, 21, 16}},
    };
    // items is indexed by column, then row, both from 1, so items[1][1] is the top left item and
    // names the menu in a failure.
    for (const Case& c : cases) {
        Corners got = window_of(*c.menu);
        EXPECT_EQ(got.left, c.expected.left) << c.menu->items[1][1];
        EXPECT_EQ(got.top, c.expected.top) << c.menu->items[1][1];
        EXPECT_EQ(got.right, c.expected.right) << c.menu->items[1][1];
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.menu->items[1][1];
    }
    EXPECT_EQ(MENU_HELP.x, 33);  // the stored place is kept
}

// Item n is on screen row 4 + n, below the border on row 4. Opening the window marks no item: the
// first one is current, yet it is black on grey like the rest.
TEST_F(MenusTest, AnOpenMenuShowsItsItemsBlackOnGrey) {
    Window w;
    open_menu_window(MENU_ACTION, w);
    EXPECT_EQ(headless::row_text(4, 2, 19), "╔════════════════╗");
    EXPECT_EQ(headless::row_text(5, 2, 19), "║ Peli           ║");
    EXPECT_EQ(headless::row_text(7, 2, 19), "║ Piirrä kartta  ║");
    EXPECT_EQ(headless::row_text(13, 2, 19), "║ Lopetus        ║");
    EXPECT_EQ(headless::foreground_at(4, 5), 0);
    EXPECT_EQ(headless::background_at(4, 5), 7);
    close_window(w);
}

TEST_F(MenusTest, TheResetPutsBackItemsAndCurrentItems) {
    MENU_ACTION.current_row = 6;
    // The new text has the ten characters of the blank item it replaces, so it fits the same
    // space.
    std::strcpy(MENU_MAP_LIST.items[1][1], "kartta1   ");
    replace_char(MENU_PLAYERS.title, ' ', static_cast<char>(FRAME_HORIZONTAL));
    reset_menus();
    EXPECT_EQ(MENU_ACTION.current_row, 1);
    EXPECT_STREQ(MENU_MAP_LIST.items[1][1], "          ");
    EXPECT_STREQ(MENU_PLAYERS.title, " # Nimi:    Väri:    Tyyppi:  Liitot:"_cp);
}

// A move inside the menu or round its edge returns 0; one that leaves the menu returns the arrow's
// scan code and keeps the selection. The action menu wraps from row 9 to row 1 but is left
// sideways, while the map list is left at the top and bottom and ignores sideways moves.
TEST_F(MenusTest, MoveSelectionWrapsOrLeavesAtTheEdgesByKind) {
    struct Case {
        Menu* menu;
        int column, row, dx, dy;
        int result, new_column, new_row;
    };
    const Case cases[] = {
        {&MENU_ACTION, 1, 9, 0, 1, 0, 1, 1},       // wraps to " Peli"
        {&MENU_ACTION, 1, 1, 0, -1, 0, 1, 9},
        {&MENU_ACTION, 1, 4, 1, 0, SCAN_RIGHT, 1, 4},
        {&MENU_ACTION, 1, 4, -1, 0, SCAN_LEFT, 1, 4},
        {&MENU_MAP_LIST, 1, 10, 0, 1, SCAN_DOWN, 1, 10},
        {&MENU_MAP_LIST, 1, 1, 0, -1, SCAN_UP, 1, 1},
        {&MENU_MAP_LIST, 1, 5, 0, 1, 0, 1, 6},
        {&MENU_MAP_LIST, 1, 5, 1, 0, 0, 1, 5},     // one column: stays
        {&MENU_COLOUR, 1, 4, 0, 1, 0, 1, 1},
        {&MENU_PLAYERS, 8, 2, 1, 0, 0, 1, 2},      // wraps round to column 1
        {&MENU_PLAYERS, 1, 1, -1, 0, 0, 8, 1},
        {&MENU_PLAYERS, 3, 4, 0, 1, 0, 3, 1},
    };
    for (const Case& c : cases) {
        Window w;
        open_menu_window(*c.menu, w);
        // The position is set directly so that each case starts at the edge it is about, without
        // keys to get there.
        c.menu->current_column = static_cast<int16_t>(c.column);
        c.menu->current_row = static_cast<int16_t>(c.row);
        EXPECT_EQ(move_selection(*c.menu, c.dx, c.dy), c.result) << c.menu->items[1][1] << c.row;
        EXPECT_EQ(c.menu->current_column, c.new_column);
        EXPECT_EQ(c.menu->current_row, c.new_row);
        close_window(w);
    }
}

TEST_F(MenusTest, MovingRedrawsTheOldItemNormalAndTheNewOneYellowOnCyan) {
    Window w;
    open_menu_window(MENU_ACTION, w);
    // Opening leaves item 1 unmarked, so it is marked by hand; otherwise the change back to black
    // on grey would prove nothing.
    draw_menu_item(MENU_ACTION, 1, 1, 1);
    EXPECT_EQ(headless::foreground_at(4, 5), 14);
    EXPECT_EQ(headless::background_at(4, 5), 3);
    EXPECT_EQ(move_selection(MENU_ACTION, 0, 1), 0);
    EXPECT_EQ(headless::foreground_at(4, 5), 0);
    EXPECT_EQ(headless::background_at(4, 5), 7);
    // The bar covers the whole inside of the window, columns 3 to 18, blanks included, and stops
    // short of the frame at 19.
    for (int x = 3; x <= 18; ++x) {
        EXPECT_EQ(headless::foreground_at(x, 6), 14);
        EXPECT_EQ(headless::background_at(x, 6), 3);
    }
    EXPECT_EQ(headless::background_at(19, 6), 7);  // the frame
    close_window(w);
}

// Opens a menu, runs choose_from_menu with the keys, closes it.
int choose(Menu& menu, std::initializer_list<int> keys) {
    // The keys are scripted before the menu opens, which works because neither opening it nor
    // entering choose_from_menu flushes the keyboard.
    headless::keys(keys);
    Window w;
    open_menu_window(menu, w);
    int result = choose_from_menu(menu);
    close_window(w);
    return result;
}

// Enter gives 1, Esc gives 0 and a key that leaves the menu gives its scan code. Moves made before
// Esc are kept: Down then Esc ends on row 2. Typed 'P', 'P', 'H' act as Down, Down, Up, so the
// selection goes 1, 2, 3, 2.
TEST_F(MenusTest, ChooseFromMenuAnswersForEnterEscAndLeavingKeys) {
    struct Case {
        Menu* menu;
        // The arrays behind these lists live as long as the table, because initializing the member
        // extends them as binding a reference would.
        std::initializer_list<int> keys;
        int result, row;
    };
    const Case cases[] = {
        {&MENU_ACTION, {ext(SCAN_DOWN), ext(SCAN_DOWN), KEY_ENTER}, 1, 3},
        {&MENU_ACTION, {ext(SCAN_UP), KEY_ENTER}, 1, 9},
        {&MENU_ACTION, {ext(SCAN_DOWN), KEY_ESC}, 0, 2},
        {&MENU_ACTION, {ext(SCAN_RIGHT)}, SCAN_RIGHT, 1},
        {&MENU_ACTION, {ext(SCAN_LEFT)}, SCAN_LEFT, 1},
        {&MENU_ACTION, {'M'}, SCAN_RIGHT, 1},  // only the code byte counts
        {&MENU_ACTION, {'P', 'P', 'H', KEY_ENTER}, 1, 2},
        {&MENU_MAP_LIST, {ext(SCAN_DOWN), ext(SCAN_PGDN)}, SCAN_PGDN, 2},
        {&MENU_MAP_LIST, {ext(SCAN_PGUP)}, SCAN_PGUP, 1},
        {&MENU_MAP_LIST, {ext(SCAN_UP)}, SCAN_UP, 1},
        {&MENU_COLOUR, {ext(SCAN_PGDN), ext(SCAN_DOWN), KEY_ENTER}, 1, 2},
        {&MENU_COLOUR, {'I', ext(SCAN_RIGHT), KEY_ENTER}, 1, 1},
    };
    for (const Case& c : cases) {
        // Expected rows count from item 1, and several cases use the same menu, so the row left by
        // the case before has to be undone.
        reset_menus();
        EXPECT_EQ(choose(*c.menu, c.keys), c.result) << c.menu->items[1][1];
        EXPECT_EQ(c.menu->current_row, c.row) << c.menu->items[1][1];
        EXPECT_TRUE(headless::script_empty());
    }
}

TEST_F(MenusTest, AnyOtherKeyFlushesWhatWasTypedAfterIt) {
    const uint8_t enter[] = {KEY_ENTER};
    headless::keys({'x', ext(SCAN_DOWN), ext(SCAN_DOWN)});
    // An Enter scripted on the keyboard would be flushed with the two Downs. The probe puts it
    // into the queue, which the flush leaves alone. Had the Downs survived, the choice would end
    // on row 3, not 1.
    headless::probe([&] { push_keys(1, enter); });
    Window w;
    open_menu_window(MENU_ACTION, w);
    EXPECT_EQ(choose_from_menu(MENU_ACTION), 1);
    close_window(w);
    EXPECT_EQ(MENU_ACTION.current_row, 1);
}

TEST_F(MenusTest, AMenuOpensAgainOnTheItemChosenLastTime) {
    EXPECT_EQ(choose(MENU_ACTION, {ext(SCAN_DOWN), ext(SCAN_DOWN), ext(SCAN_DOWN), ext(SCAN_DOWN), ext(SCAN_DOWN),
                                   KEY_ENTER}),
              1);
    EXPECT_EQ(MENU_ACTION.current_row, 6);
    // The -1 values match no colour, so the checks fail if the probe never runs. Item 6 is on
    // screen row 10.
    int fg = -1, bg = -1;
    headless::probe([&] {
        fg = headless::foreground_at(4, 10);
        bg = headless::background_at(4, 10);
    });
    EXPECT_EQ(choose(MENU_ACTION, {KEY_ENTER}), 1);
    EXPECT_EQ(fg, 14);
    EXPECT_EQ(bg, 3);
    EXPECT_EQ(MENU_ACTION.current_row, 6);
    EXPECT_EQ(std::string(MENU_ACTION.items[1][6]), " Testaus        ");
}

TEST_F(MenusTest, ThePlayerTableTitleReadsAsPartOfTheTopBorder) {
    // The title is drawn over the top border, so its blanks are turned into border characters
    // first; left as they are, they would show as gaps in the line.
    replace_char(MENU_PLAYERS.title, ' ', static_cast<char>(FRAME_HORIZONTAL));
    Window w;
    open_menu_window(MENU_PLAYERS, w);
    EXPECT_EQ(headless::row_text(7), " ╔═#═Nimi:════Väri:════Tyyppi:══Liitot:╗");
    close_window(w);
}

}  // namespace
