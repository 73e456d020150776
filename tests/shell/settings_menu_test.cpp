// The player table as the user reaches it: through the menu bar.
#include "screens/board_display.h"
#include "settings_fixture.h"
#include "shell/main_menu.h"
#include "shell/program.h"

namespace {

using SettingsMenuTest = SettingsTest;

TEST_F(SettingsMenuTest, ANewColourRedrawsTheBoardAndOpensTheTableAgain) {
    set_owner(25, 15, 2);
    redraw_all();
    ASSERT_EQ(headless::foreground_at(25, 15), 1);

    headless::keys({RIGHT, KEY_ENTER, KEY_ENTER});  // "Asetukset", "Pelaajien tiedot"
    headless::probe([] { EXPECT_EQ(headless::row_text(9, 3, 22), " 2 Sininen  Sininen "); });
    headless::keys({RIGHT, RIGHT, DOWN, KEY_ENTER, DOWN, DOWN, KEY_ENTER});
    // The queued run leaves the table and the pull-down: the menu state ends
    // once, and the next visit of the bar redraws and reopens the table.
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_EQ(headless::foreground_at(25, 15), 1) << "not yet redrawn";

    bool reopened = false;
    headless::probe([&] {
        reopened = true;
        EXPECT_EQ(headless::row_text(9, 3, 22), " 2 Sininen  Vihreä  ");
        EXPECT_EQ(headless::foreground_at(25, 15), 2) << "the board in the new colour";
        EXPECT_EQ(headless::foreground_at(15, 9), 14) << "the colour item is current again";
        EXPECT_EQ(headless::row_text(5, 18, 35), " Pelaajien tiedot ") << "the pull-down under the table";
    });
    headless::keys({KEY_ESC, KEY_ESC});
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(key_queue_empty());
}

}  // namespace
