/*
 * Checks that the settings switches change the stored value and the mark the user sees. The marks
 * stand in the item texts of MENU_SETTINGS, so the first test flips a switch and opens the menu to
 * read the mark from the screen. The second sets the values by hand and has write_settings_marks()
 * bring both lines up to date.
 */
#include "shell/settings_toggles.h"

#include "settings_fixture.h"
#include "shell/item_marks.h"
#include "tui/cp437.h"
#include "tui/toolkit_settings.h"
#include "tui/windows.h"

namespace {

using TogglesTest = SettingsTest;

TEST_F(TogglesTest, EachSwitchFlipsItsSettingAndItsMark) {
    struct Case {
        const char* what;
        void (*toggle)();
        int16_t ToolkitSettings::*setting;
        int row;
    };
    const Case cases[] = {
        {"sound", toggle_sound, &ToolkitSettings::sound_on, SETTINGS_SOUND_ROW},
        {"help messages", toggle_help_messages, &ToolkitSettings::help_messages_on, SETTINGS_HELP_ROW},
    };
    for (const Case& c : cases) {
        // A fresh start for each case: the first flip must give 0, and the other row's mark must
        // still be blank.
        SetUp();
        for (int expected : {0, 1, 0}) {
            c.toggle();
            EXPECT_EQ(toolkit_settings.*c.setting, expected) << c.what;
            // The pull-down stands at columns 17..36; its items start at column 18.
            Window window;
            open_menu_window(MENU_SETTINGS, window);
            EXPECT_EQ(headless::char_at_cell(18 + SETTINGS_MARK_INDEX, 4 + c.row), expected ? mark_on : mark_off)
                << c.what;
            close_window(window);
        }
        int other = c.row == SETTINGS_SOUND_ROW ? SETTINGS_HELP_ROW : SETTINGS_SOUND_ROW;
        EXPECT_EQ(static_cast<uint8_t>(MENU_SETTINGS.items[1][other][SETTINGS_MARK_INDEX]), ' ')
            << c.what << ": the other mark is not touched";
    }
}

TEST_F(TogglesTest, TheMarksAreWrittenFromTheSettings) {
    toolkit_settings.sound_on = 0;
    toolkit_settings.help_messages_on = 1;
    write_settings_marks();
    // After _cp each letter is one byte, so index 16 is the mark's cell; in UTF-8 the two umlauts
    // would shift it by two.
    std::string sound = " Ääniefektit      "_cp, help = " Apuviestit       ";
    sound[16] = static_cast<char>(mark_off);
    help[16] = static_cast<char>(mark_on);
    EXPECT_EQ(std::string(MENU_SETTINGS.items[1][SETTINGS_SOUND_ROW]), sound);
    EXPECT_EQ(std::string(MENU_SETTINGS.items[1][SETTINGS_HELP_ROW]), help);
}

}  // namespace
