#include "tui/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/headless.h"
#include "rules/program_state.h"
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
    void TearDown() override { clear_key_queue(); }
};

// The corners of the framed window a menu opens in.
struct Corners { int left, top, right, bottom; };

Corners window_of(Menu& menu) {
    Window w;
    open_menu_window(menu, w);
    Corners c{w.left, w.top, w.right, w.bottom};
    close_window(w);
    return c;
}

TEST_F(MenusTest, MenusOpenAtTheirPlaceOrArePushedLeftToEndAtColumn40) {
    struct Case { Menu* menu; Corners expected; };
    const Case cases[] = {
        {&MENU_ACTION, {2, 4, 19, 14}},      {&MENU_SETTINGS, {17, 4, 36, 10}},
        {&MENU_HELP, {27, 4, 40, 7}},        {&MENU_PLAYERS, {2, 7, 40, 12}},
        {&MENU_COLOUR, {24, 8, 35, 13}},     {&MENU_MAP_INFO, {19, 8, 40, 13}},
        {&MENU_PLAYER_TYPE, {12, 8, 40, 16}}, {&MENU_MAP_LIST, {4, 9, 15, 20}},
        {&MENU_TEST, {4, 11, 17, 14}},       {&MENU_TEST_RUN, {6, 13, 21, 16}},
    };
    for (const Case& c : cases) {
        Corners got = window_of(*c.menu);
        EXPECT_EQ(got.left, c.expected.left) << c.menu->items[1][1];
        EXPECT_EQ(got.top, c.expected.top) << c.menu->items[1][1];
        EXPECT_EQ(got.right, c.expected.right) << c.menu->items[1][1];
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.menu->items[1][1];
    }
    EXPECT_EQ(MENU_HELP.x, 33);  // the stored place is kept
}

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
    std::strcpy(MENU_MAP_LIST.items[1][1], "kartta1   ");
    replace_char(MENU_PLAYERS.title, ' ', static_cast<char>(FRAME_HORIZONTAL));
    reset_menus();
    EXPECT_EQ(MENU_ACTION.current_row, 1);
    EXPECT_STREQ(MENU_MAP_LIST.items[1][1], "          ");
    EXPECT_STREQ(MENU_PLAYERS.title, " # Nimi:    Väri:    Tyyppi:  Liitot:"_cp);
}

}  // namespace
