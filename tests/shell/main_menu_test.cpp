/*
 * Plays scripted keys through main_menu() on a headless console, then checks the value it returns,
 * the screen it drew and the program state it left. A test first queues its whole script of keys,
 * pauses and probes, since main_menu() blocks until it leaves. A probe is a lambda run when the
 * script reaches it; it copies what the screen shows at that moment into locals, which the test
 * checks after the return. The global game, player and MENU_ACTION carry the starting situation,
 * so tests set them before the call. Where main_menu() is called twice in a row, the second call
 * reads on from where the first stopped in the same script.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "rules/game_loop.h"
#include "screens/board_display.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/leave_computers.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/menus.h"
#include "tui/toolkit_settings.h"

namespace {

constexpr int ENTER = KEY_ENTER, ESC = KEY_ESC;
const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN), LEFT = ext(SCAN_LEFT), RIGHT = ext(SCAN_RIGHT);

// Runs in a folder of its own, so that saved maps land nowhere else.
class MainMenuTest : public ::testing::Test {
protected:
    // Built with the fixture object, which gtest makes anew for each test, so it is in place
    // before SetUp runs and lasts until the test is over.
    ScratchFolder folder;

    // The order matters: the reset would wipe the players if it came after them, and the console
    // must be running before the board is drawn on it.
    void SetUp() override {
        reset_program_state();
        headless::start();
        two_player_board();
    }

    // Two players on a strip of land, drawn as the game shows it.
    static void two_player_board() {
        game.player_count = 2;
        // Players count from 1, so slot 0 is a filler that lets names[p] be used directly.
        const char* names[] = {"", "Anna", "Bert"};
        for (int p = 1; p <= 2; ++p) {
            std::strcpy(player[p].name, names[p]);
            // Tests rely on this value: player 1's land, such as column 10 of row 10, must show
            // background 4.
            player[p].colour_unconquered = static_cast<int16_t>(p == 1 ? 4 : 1);
            player[p].colour_conquered = static_cast<int16_t>(p == 1 ? 12 : 9);
            player[p].base_x = static_cast<int16_t>(p == 1 ? 5 : 30);
            player[p].base_y = 10;
            allied[p][p] = 1;
        }
        // Columns 1 to 20 go to player 1 and 21 to 40 to player 2, so the bases at 5 and 30 each
        // stand on their owner's land.
        for (int x = 1; x <= 40; ++x) set_owner(x, 10, x <= 20 ? 1 : 2);
        // Drawn last, because it shows the owners, bases and colours set above.
        redraw_all();
    }

    // Entries count from 1. The bar is on row 3, and background 7 in a title's first column marks
    // it as highlighted.
    static bool title_highlighted(int entry) {
        return headless::background_at(MENU_BAR[entry].column, 3) == 7;
    }
    // Counting lets a test tell one highlight from none, or from an old one left behind beside the
    // new.
    static int highlighted_titles() {
        int n = 0;
        for (int i = 1; i <= MENU_BAR_ENTRIES; ++i) n += title_highlighted(i);
        return n;
    }
    // Row r of MENU_ACTION (window from column 2, row 4) is highlighted.
    static bool action_row_highlighted(int r) { return headless::background_at(3, 4 + r) == 3; }

    // Binary mode keeps the "\r\n" line ends as they are in the file. A file that cannot be opened
    // gives an empty string, so the comparison fails instead of the read.
    static std::string file_text(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(MainMenuTest, TheBarWrapsRoundAndTheHighlightFollows) {
    struct Step {
        int key;
        int expected;
    } steps[] = {{RIGHT, 2}, {RIGHT, 3}, {RIGHT, 1}, {LEFT, 3}, {LEFT, 2}, {LEFT, 1}, {LEFT, 3}};
    constexpr int STEPS = sizeof steps / sizeof steps[0];
    // The entry shown highlighted, or -1 when not exactly one is.
    int shown[STEPS + 1] = {};
    // Makes the probe for slot i. The index is captured by value because the probe runs long after
    // this call has returned, while shown outlives main_menu() and can be captured by reference.
    auto record = [&](int i) {
        return [&shown, i] {
            shown[i] = highlighted_titles() == 1 && title_highlighted(game.open_menu) ? game.open_menu : -1;
        };
    };
    // Slot 0 is the bar before any key, so step i is recorded in slot i + 1. From entry 1, two
    // RIGHTs reach 3 and the third wraps to 1; later LEFT from 1 wraps to 3.
    headless::probe(record(0));
    for (int i = 0; i < STEPS; ++i) {
        headless::key(steps[i].key);
        headless::probe(record(i + 1));
    }
    // Esc at the bar brings up the quit question and q confirms it; without both, main_menu()
    // would go on waiting.
    headless::keys({ESC, 'q'});
    EXPECT_EQ(main_menu(), CONTROL_EXIT);
    EXPECT_EQ(shown[0], 1);
    for (int i = 0; i < STEPS; ++i) EXPECT_EQ(shown[i + 1], steps[i].expected) << "step " << i;
    EXPECT_EQ(highlighted_titles(), 0) << "leaving draws the bar without highlight";
}

TEST_F(MainMenuTest, EscAsksAndOnlyQuitsOnQ) {
    struct Case {
        int answer;
        bool quits;
    } cases[] = {{'q', true}, {'Q', true}, {'x', false}, {ESC, false}, {ENTER, false}};
    // Every case starts from a new console and state, as an answer that quits leaves the last Esc
    // and Q unread.
    for (const Case& c : cases) {
        reset_program_state();
        headless::start();
        two_player_board();
        bool asked = false;
        headless::key(ESC);
        headless::probe([&] { asked = headless::row_text(14).find("Paina Q lopettaaksesi peli") != std::string::npos; });
        headless::key(c.answer);
        // Still at the bar after a refusal: a second Esc and Q end it.
        headless::keys({ESC, 'Q'});
        EXPECT_EQ(main_menu(), CONTROL_EXIT);
        EXPECT_TRUE(asked);
        // The trailing Esc and Q tell the outcomes apart: after 'q' they are still in the script,
        // so it is not empty; after 'x' they were needed to get out, so it is.
        EXPECT_EQ(headless::script_empty(), !c.quits) << "answer " << c.answer;
    }
}

TEST_F(MainMenuTest, TheRedrawKeyRedrawsBoardAndBarAndKeepsWaiting) {
    // The key must work both as a plain code and as an extended one. The second pass goes on with
    // the console the first one left.
    for (int extended : {0, 1}) {
        // Scribble over the board and the bar; the key must repair both.
        set_viewport(1, 1, 40, 25);
        set_background(0);
        // Row 3 holds the bar and row 10 the strip of land.
        for (int y : {3, 10}) {
            move_cursor(1, y);
            print_text("%40s", "");
        }
        bool board_back = false;
        headless::key(extended ? ext(REDRAW_KEY) : REDRAW_KEY);
        // Column 10 is plain land of player 1 in its colour 4, and column 5 is its base, so both
        // kinds of square must come back.
        headless::probe([&] {
            board_back = headless::char_at_cell(10, 10) == GLYPH_LAND && headless::background_at(10, 10) == 4 &&
                         headless::char_at_cell(5, 10) == GLYPH_BASE;
        });
        headless::keys({ESC, 'q'});
        EXPECT_EQ(main_menu(), CONTROL_EXIT);
        EXPECT_TRUE(board_back) << "extended " << extended;
        EXPECT_EQ(headless::row_text(3, 3, 10), "Toiminta");
    }
}

TEST_F(MainMenuTest, PeliStartsOrContinuesTheGameAndEndsATestRun) {
    game.test_run_active = 1;
    game.test_games_played = 4;
    // Drawn while the test run is still active, so that the bottom line has to be redrawn for the
    // checks on row 25 to pass.
    draw_bottom_line();
    headless::keys({ENTER, ENTER});
    EXPECT_EQ(main_menu(), CONTROL_GAME);
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(headless::row_text(25).find("Testiajo"), std::string::npos);
    EXPECT_NE(headless::row_text(25).find("Hy\u00f6kk\u00e4ys"), std::string::npos);
    EXPECT_EQ(headless::background_at(3, 5), 0) << "the pull-down is closed";
}

TEST_F(MainMenuTest, WithNoPlayersPeliStaysInThePullDown) {
    game.player_count = 0;
    bool still_open = false;
    headless::key(ENTER);
    headless::key(ENTER);  // Peli
    headless::probe([&] { still_open = action_row_highlighted(1); });
    headless::key(ESC);
    // Esc inside a pull-down returns CONTROL_MENU without the quit question that Esc at the bar
    // brings up.
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(still_open);
}

TEST_F(MainMenuTest, EditoriLeavesForTheEditorAndLopetusQuitsAfterTheQuestion) {
    game.test_run_active = 1;
    game.conquest_this_round = 1;
    // The pull-down opens on row 1, so one DOWN reaches Editori.
    headless::keys({ENTER, DOWN, ENTER});
    EXPECT_EQ(main_menu(), CONTROL_EDITOR);
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(game.conquest_this_round, 0);

    // Lopetus: a refusal stays in the pull-down, "q" ends the program.
    MENU_ACTION.current_row = 9;
    bool stayed = false;
    headless::keys({ENTER, ENTER, 'n'});
    headless::probe([&] { stayed = action_row_highlighted(9); });
    // One ENTER is enough here: the refusal left the pull-down open on row 9, so it chooses
    // Lopetus again.
    headless::keys({ENTER, 'q'});
    EXPECT_EQ(main_menu(), CONTROL_EXIT);
    EXPECT_TRUE(stayed);
}

TEST_F(MainMenuTest, LeftAndRightInAPullDownOpenTheNeighbour) {
    bool settings_open = false, help_open = false, action_again = false;
    headless::key(ENTER);
    headless::key(RIGHT);
    headless::probe([&] {
        // Cell (3, 5) lies within the first pull-down's window, so it tells whether that window
        // has gone, while the text and title tell that the second has come.
        settings_open = game.open_menu == 2 && title_highlighted(2) &&
                        headless::row_text(5, 18, 35) == " Pelaajien tiedot " && headless::background_at(3, 5) != 7;
    });
    headless::key(RIGHT);
    headless::probe([&] {
        help_open = game.open_menu == 3 && headless::row_text(5, 28, 39) == " Pelaaminen ";
    });
    // From the third entry RIGHT wraps to the first, as it does on the bar.
    headless::key(RIGHT);
    headless::probe([&] { action_again = game.open_menu == 1 && action_row_highlighted(1); });
    headless::key(ESC);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(settings_open);
    EXPECT_TRUE(help_open);
    EXPECT_TRUE(action_again);
}

TEST_F(MainMenuTest, TheSettingsPullDownShowsTheSwitchMarks) {
    toolkit_settings.sound_on = 1;
    toolkit_settings.help_messages_on = 0;
    // The bar starts at the entry held in open_menu, so ENTER opens the settings without moving
    // there.
    game.open_menu = 2;
    int sound_mark = 0, help_mark = 0;
    headless::key(ENTER);
    headless::probe([&] {
        // Item texts start at column 18; index 16 is column 34.
        sound_mark = headless::char_at_cell(34, 8);
        help_mark = headless::char_at_cell(34, 9);
    });
    headless::key(ESC);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    // A switch that is on shows character 254, one that is off 249. Rows 8 and 9 are items 4 and 5
    // of the pull-down, counted from row 5.
    EXPECT_EQ(sound_mark, 254);
    EXPECT_EQ(help_mark, 249);
}

TEST_F(MainMenuTest, SavingUnderEightLettersWritesTheFileAndShowsOkUntilAKey) {
    MENU_ACTION.current_row = 5;
    bool ok_shown = false, back_in_menu = false;
    headless::keys({ENTER, ENTER});
    headless::type("abcdefgh");
    headless::key(ENTER);
    headless::probe([&] { ok_shown = headless::row_text(13, 18, 23) == "\u2551 OK \u2551"; });
    headless::pause(60000);  // "OK" waits for a key, not for a time
    headless::key('x');
    // Column 20 of row 13 held the O of "OK" (frame at 18, space at 19), so the cell shows whether
    // the box has been taken away.
    headless::probe([&] { back_in_menu = action_row_highlighted(5) && headless::char_at_cell(20, 13) != 'O'; });
    headless::key(ESC);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(ok_shown);
    EXPECT_TRUE(back_in_menu);
    // The name is typed without an extension; the file gets ".map" added.
    std::string saved = file_text("abcdefgh.map");
    // Ten characters of numbers and spaces and the two of the line end make the 12 compared.
    EXPECT_EQ(saved.substr(0, 12), "2 1 1 6 1 \r\n");
}

TEST_F(MainMenuTest, ASecondSaveInOneVisitOffersTheNameTypedBefore) {
    MENU_ACTION.current_row = 5;
    std::string offered_same_visit, offered_next_visit;
    headless::keys({ENTER, ENTER});
    headless::type("kp");
    headless::key(ENTER);
    headless::pause(50);  // "OK" discards keys typed before it shows
    // The 'x' dismisses "OK" and ENTER chooses the same row again, as the pull-down has stayed
    // open.
    headless::keys({'x', ENTER});
    // The field of "Talletus" starts at column 14 of row 11.
    headless::probe([&] { offered_same_visit = headless::row_text(11, 14, 21); });
    // The first Esc leaves the name field and the second closes the pull-down, which ends the
    // first main_menu(). The two ENTERs are read by the second call.
    headless::keys({ESC, ESC, ENTER, ENTER});
    headless::probe([&] { offered_next_visit = headless::row_text(11, 14, 21); });
    headless::keys({ESC, ESC});
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    // The field is eight cells wide, so "kp" is followed by six blanks. The name is kept for one
    // visit, and the next visit starts with an empty field.
    EXPECT_EQ(offered_same_visit, "kp      ");
    EXPECT_EQ(offered_next_visit, "        ");
}

TEST_F(MainMenuTest, PomoTuleeGivesBackTheOpenPullDown) {
    MENU_ACTION.current_row = 7;
    // Holds the whole screen buffer, including columns beyond the 40 in use, so the comparison
    // also covers cells the 80-column screen wrote to.
    static ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::string during;
    int columns_during = 0;
    bool same_after = false;
    headless::key(ENTER);
    headless::probe([&] { std::memcpy(before, console_screen, sizeof before); });
    headless::key(ENTER);
    headless::probe([&] {
        columns_during = screen_columns();
        during = headless::row_text(2);
    });
    headless::key(ext(SCAN_F1));
    headless::probe([&] {
        // The width is checked beside the cells because equal buffers alone would not show that
        // the screen is back to 40 columns.
        same_after = std::memcmp(before, console_screen, sizeof before) == 0 && screen_columns() == 40;
    });
    headless::key(ESC);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_EQ(columns_during, 80);
    EXPECT_NE(during.find("METS\u00c4TALOUDEN"), std::string::npos);
    EXPECT_TRUE(same_after);
}

TEST_F(MainMenuTest, ApuaOpensTheHelpOfTheChosenRow) {
    game.open_menu = 3;
    std::string first_title, second_title;
    headless::keys({ENTER, ENTER});
    headless::probe([&] { first_title = headless::row_text(4, 2, 39); });
    // Esc closes the help page but leaves the pull-down open, so DOWN moves on to the next topic.
    headless::keys({ESC, DOWN, ENTER});
    headless::probe([&] { second_title = headless::row_text(4, 2, 39); });
    headless::keys({ESC, ESC});
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_NE(first_title.find("Pelaaminen:"), std::string::npos);
    EXPECT_NE(second_title.find("N\u00e4pp\u00e4imet:"), std::string::npos);
}

TEST_F(MainMenuTest, PiirraKarttaAsksThePlayersAndDrawsANewMap) {
    MENU_ACTION.current_row = 3;
    game.test_run_active = 1;
    game.conquest_this_round = 1;
    // Esc at the question stays in the pull-down with the board as it was.
    bool stayed = false;
    headless::keys({ENTER, ENTER, ESC});
    // Column 30 of row 10 is player 2's base, which a new map drawn too early would be likely to
    // move.
    headless::probe([&] { stayed = action_row_highlighted(3) && headless::char_at_cell(30, 10) == GLYPH_BASE; });
    headless::keys({ENTER});
    headless::type("3");
    headless::key(ENTER);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(game.player_count, 3);
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(game.conquest_this_round, 0);
    // The pull-down's window has its top left corner at (2, 4), where the frame shows character
    // 201.
    EXPECT_NE(headless::char_at_cell(2, 4), 201) << "the pull-down is closed";
    int land = 0;
    for (int y = 4; y <= 24; ++y)
        for (int x = 1; x <= 40; ++x) land += square_owner(x, y) != 0;
    // The three bases alone would count as 3, so more than that means land was added around them.
    EXPECT_GT(land, 3) << "a random map grew";
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(square_owner(player[p].base_x, player[p].base_y), p) << "player " << p;
}

TEST_F(MainMenuTest, WithNoPlayersPiirraKarttaAndPelaajienTiedotStay) {
    game.player_count = 0;
    MENU_ACTION.current_row = 3;
    bool action_open = false, settings_open = false;
    headless::keys({ENTER, ENTER, ENTER});  // the count stays 0
    headless::probe([&] { action_open = action_row_highlighted(3); });
    headless::key(RIGHT);
    headless::key(ENTER);  // Pelaajien tiedot
    headless::probe([&] {
        // Cell (18, 5) is the first settings item, still highlighted, and the player table would
        // show "Nimi:" on row 7 if it had opened.
        settings_open = headless::background_at(18, 5) == 3 && headless::row_text(7).find("Nimi:") == std::string::npos;
    });
    headless::key(ESC);
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_TRUE(action_open);
    EXPECT_TRUE(settings_open);
}

TEST_F(MainMenuTest, SettingsItemsRunTheirDialogsAndTheSwitchMarksFollow) {
    game.open_menu = 2;
    toolkit_settings.sound_on = 1;
    int mark_after_toggle = 0;
    bool table_open = false;
    headless::key(ENTER);
    // Two DOWNs from row 1 reach row 3. After the delay is entered, one more DOWN reaches the
    // sound switch on row 4, and three UPs later return to row 1.
    headless::keys({DOWN, DOWN, ENTER});  // Konepelin viive
    headless::type("250");
    headless::keys({ENTER, DOWN, ENTER});  // Ääniefektit
    headless::probe([&] { mark_after_toggle = headless::char_at_cell(34, 8); });
    headless::keys({UP, UP, UP, ENTER});  // Pelaajien tiedot
    headless::probe([&] { table_open = headless::row_text(7).find("Nimi:") != std::string::npos; });
    headless::keys({ESC, ESC});
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    EXPECT_EQ(game.computer_delay_ms, 250);
    EXPECT_EQ(toolkit_settings.sound_on, 0);
    EXPECT_EQ(mark_after_toggle, 249);
    EXPECT_TRUE(table_open);
}

TEST_F(MainMenuTest, TestausStartsARunWithItsMessageOrStays) {
    // The run needs a map file to start from, so the fixture's board is saved first; the test
    // stops here if that fails.
    ASSERT_EQ(save_map("testi.map"), 1);
    MENU_ACTION.current_row = 6;
    // Esc in the test menu stays in the pull-down.
    bool stayed = false;
    headless::keys({ENTER, ENTER, ESC});
    headless::probe([&] { stayed = action_row_highlighted(6); });
    // Testiajo, Aloita uusi, the map's name.
    headless::keys({ENTER, ENTER, ENTER});
    headless::type("testi");
    headless::key(ENTER);
    std::string message;
    // No key follows this probe, so the message has to end by itself for main_menu() to return.
    headless::probe([&] { message = headless::row_text(13); });
    EXPECT_EQ(main_menu(), CONTROL_GAME);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(game.test_run_active, 1);
    EXPECT_NE(message.find("Testipeli numero 1 alkaa"), std::string::npos) << message;
    EXPECT_NE(headless::char_at_cell(2, 4), 201) << "the pull-down is closed";
}

TEST_F(MainMenuTest, EscDuringTheFirstMessageOfAComputersRunAsksAndKLeavesTheGameAtOnce) {
    // Set before the save, since the run is started from the saved file.
    for (int p = 1; p <= 2; ++p) player[p].player_type = 6;
    ASSERT_EQ(save_map("testi.map"), 1);
    MENU_ACTION.current_row = 6;
    // The pull-down, Testaus, Testiajo, Aloita uusi, the map's name.
    headless::keys({ENTER, ENTER, ENTER, ENTER});
    headless::type("testi");
    headless::key(ENTER);
    headless::pause(1500);
    headless::key(ESC);
    bool asked = false;
    // Gives the program a moment to draw the question before the probe looks for it.
    headless::pause(1);
    headless::probe([&] { asked = headless::screen_text().find("Paluu valikoihin ? (k/e)") != std::string::npos; });
    headless::key('k');
    // Should the Esc be lost, the computers would play on: they are
    // stopped a few virtual seconds later.
    headless::pause(5000);
    headless::probe(leave_the_computers);
    // Leaving during the message still returns CONTROL_GAME; it is the game loop, called below,
    // that hands control back to the menu.
    EXPECT_EQ(main_menu(), CONTROL_GAME);
    EXPECT_TRUE(asked);
    const int64_t left_at = headless::now_ms();
    // Esc comes 1500 ms after the map's name, so this leaves under half a second for the answer to
    // take effect. It also shows that the 5000 ms pause and the stopping probe were not reached.
    EXPECT_LT(left_at, 2000) << "the message ended with the answer";
    const int16_t count = player[1].square_count;
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    // The clock is virtual, so an unchanged time means the loop returned without waiting for
    // anything.
    EXPECT_EQ(headless::now_ms(), left_at) << "no computer moved";
    EXPECT_EQ(player[1].square_count, count);
    EXPECT_EQ(game.test_run_active, 1);
}

}  // namespace
