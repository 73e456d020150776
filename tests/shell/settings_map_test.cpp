/*
 * Drives the modal dialogs for player count, delay and map information with scripted keys. Each
 * test queues its keys and screen probes first and then calls the dialog, which consumes them
 * until a key closes it; the results are checked afterwards. Loops over cases call SetUp()
 * themselves to restore the start-up slots, the settings and the screen between runs.
 */
#include "shell/settings_map.h"

#include <vector>

#include "settings_fixture.h"
#include "tui/cp437.h"

namespace {

using MapSettingsTest = SettingsTest;

// A refused key flushes the keyboard: what follows it must come later.
constexpr int LATER = -1;

// Only queues the keys; the dialog called afterwards takes them. LATER is no key code and turns
// into a pause.
void press(const std::vector<int>& keys) {
    for (int k : keys) {
        if (k == LATER) headless::pause(100);
        else headless::key(k);
    }
}

TEST_F(MapSettingsTest, ThePlayerCountDialogShowsTheCountInAWhiteField) {
    headless::probe([] {
        EXPECT_EQ(headless::row_text(9, 4, 15), "║Pelaajia:4║");
        EXPECT_EQ(headless::foreground_at(5, 9), 0);
        EXPECT_EQ(headless::foreground_at(14, 9), 15);
        EXPECT_EQ(headless::background_at(14, 9), 7);
    });
    headless::key(KEY_ESC);
    EXPECT_EQ(ask_player_count(), 0);
}

TEST_F(MapSettingsTest, ANewPlayerCountGivesTheSlotsTheirDefaultsAndAnUnchangedOneKeepsThem) {
    struct Case {
        const char* what;
        int before;
        std::vector<int> keys;
        // A result of 0 means Esc, 1 a count confirmed unchanged, 2 a new count. Typing the old
        // count again or clearing the field still gives 1, and only 2 may reset the slots.
        int result, after;
    };
    const Case cases[] = {
        {"4 to 3", 4, {'3', KEY_ENTER}, 2, 3},
        {"2 to 4", 2, {'4', KEY_ENTER}, 2, 4},
        {"the same count", 4, {KEY_ENTER}, 1, 4},
        {"the same count typed", 3, {'3', KEY_ENTER}, 1, 3},
        {"an emptied field", 4, {ext(SCAN_DEL), KEY_ENTER}, 1, 4},
        {"a refused digit", 3, {'5', LATER, KEY_ENTER}, 1, 3},
        {"Esc", 4, {'2', KEY_ESC}, 0, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        game.player_count = static_cast<int16_t>(c.before);
        // Name and type differ from the start-up values, so a reset slot and an untouched one can
        // be told apart.
        for (int i = 1; i <= 4; ++i) {
            std::strcpy(player[i].name, "Oma");
            player[i].player_type = 3;
            player[i].colour_unconquered = 2;
            player[i].colour_conquered = 10;
        }
        allied[1][2] = allied[2][1] = 1;
        allied[3][4] = allied[4][3] = 1;
        set_owner(20, 10, 2);
        press(c.keys);

        EXPECT_EQ(ask_player_count(), c.result) << c.what;
        EXPECT_EQ(game.player_count, c.after) << c.what;
        EXPECT_EQ(square_owner(20, 10), 2) << c.what << ": the board stays";
        if (c.result == 2) {
            // The default names are padded with blanks to eight characters here, and EXPECT_STREQ
            // counts those blanks.
            const char* names[] = {"", "Punainen", "Sininen ", "Vihreä  "_cp, "Violetti"};
            for (int i = 1; i <= c.after; ++i) {
                EXPECT_EQ(player[i].base_x, default_bases[c.after][i].x) << c.what << " slot " << i;
                EXPECT_EQ(player[i].base_y, default_bases[c.after][i].y) << c.what << " slot " << i;
                EXPECT_EQ(player[i].colour_unconquered, default_colours[i][0]) << c.what;
                EXPECT_EQ(player[i].colour_conquered, default_colours[i][1]) << c.what;
                EXPECT_EQ(player[i].player_type, 0) << c.what;
                EXPECT_STREQ(player[i].name, names[i]) << c.what;
                for (int j = 1; j <= 4; ++j)
                    EXPECT_EQ(allied[i][j], i == j ? 1 : 0) << c.what << " " << i << "," << j;
            }
            // From 4 to 3, slot 4 lies beyond the new count and keeps its old name; from 2 to 4
            // this loop has no slot to look at.
            for (int i = c.after + 1; i <= 4; ++i) EXPECT_STREQ(player[i].name, "Oma") << c.what;
        } else {
            for (int i = 1; i <= 4; ++i) {
                EXPECT_STREQ(player[i].name, "Oma") << c.what;
                EXPECT_EQ(player[i].player_type, 3) << c.what;
            }
            EXPECT_EQ(allied[1][2], 1) << c.what;
            EXPECT_EQ(allied[3][4], 1) << c.what;
        }
        EXPECT_TRUE(headless::script_empty()) << c.what;
    }
}

TEST_F(MapSettingsTest, TheDelayIsReadAsADecimalNumber) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int delay;
    };
    // The dialog starts at 100 in a field of three cells. Leading blanks are skipped and reading
    // stops at the next blank, so "1 5" gives 1; an empty field gives 0, unlike the player count,
    // where it keeps the old value.
    const Case cases[] = {
        {"a blank and 50", {' ', '5', '0', KEY_ENTER}, 50},
        {"an emptied field", {CLEAR_TO_END, KEY_ENTER}, 0},
        {"digits up to the first blank", {'1', ' ', '5', KEY_ENTER}, 1},
        {"unchanged", {KEY_ENTER}, 100},
        {"999", {'9', '9', '9', KEY_ENTER}, 999},
        {"Esc after typing", {'7', '7', KEY_ESC}, 100},
    };
    for (const Case& c : cases) {
        SetUp();
        press(c.keys);
        ask_delay(game.computer_delay_ms);
        EXPECT_EQ(game.computer_delay_ms, c.delay) << c.what;
        EXPECT_TRUE(headless::script_empty()) << c.what;
    }
}

TEST_F(MapSettingsTest, TheDelayDialogShowsItsLabelAndTheCurrentValue) {
    std::string before = headless::row_text(10, 1, 40);
    headless::probe([] {
        EXPECT_EQ(headless::row_text(9, 13, 39), "╔═════════════════════════╗");
        EXPECT_EQ(headless::row_text(10, 13, 39), "║Viive millisekunteina:100║");
        EXPECT_EQ(headless::foreground_at(36, 10), 15);
        EXPECT_EQ(headless::foreground_at(14, 10), 0);
    });
    headless::key(KEY_ESC);
    ask_delay(game.computer_delay_ms);
    EXPECT_EQ(headless::row_text(10, 1, 40), before) << "the window is gone";
}

TEST_F(MapSettingsTest, MapInfoFlipsItsSwitchesAndEditsBothSizes) {
    // The menu stands at columns 19..40; marks are at character index 18.
    headless::probe([] {
        EXPECT_EQ(headless::row_text(9, 20, 39), " Keskipisteyhteys ∙ ");
        EXPECT_EQ(headless::row_text(10, 20, 39), " Tukikohtayhteys  ■ ");
    });
    headless::key(KEY_ENTER);
    // Character 254 is the filled square of a switch that is on, 249 the dot of one that is off.
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(38, 9), 254); });
    headless::keys({DOWN, KEY_ENTER});
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(38, 10), 249); });
    headless::keys({DOWN, KEY_ENTER});
    headless::probe([] { EXPECT_EQ(headless::row_text(13, 21, 30), "║Koko:150║"); });
    headless::keys({CLEAR_TO_END, '7', '5', KEY_ENTER});
    headless::keys({DOWN, KEY_ENTER});
    headless::probe([] { EXPECT_EQ(headless::row_text(14, 21, 30), "║Koko:50 ║"); });
    headless::keys({'1', '2', '0', KEY_ENTER});
    // From the fourth item the first DOWN wraps to the first item and the next reaches the second.
    headless::keys({DOWN, DOWN, KEY_ENTER});  // round to the second switch again
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(38, 10), 254); });
    headless::key(KEY_ESC);
    edit_map_info();

    EXPECT_EQ(game.centre_connection, 1);
    // Flipped off and on again, this switch ends at its starting value, so the probes of row 10
    // are what show the flips.
    EXPECT_EQ(game.base_connection, 1);
    EXPECT_EQ(game.map_fixed_size, 75);
    EXPECT_EQ(game.map_relative_size, 120);

    // Esc in a size field keeps the size.
    headless::keys({UP, UP, KEY_ENTER, '9', KEY_ESC, KEY_ESC});
    edit_map_info();
    EXPECT_EQ(game.map_fixed_size, 75);
}

}  // namespace
