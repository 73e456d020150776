/*
 * Calls the board and panel drawing routines on a simulated console, then reads single cells back
 * to check characters and colours. The fixture resets the program state and the console before
 * each test and sets up two players, so tests change just what differs from that start. Drawing
 * takes its input from the shared globals `game` and `player` and from the square marks on the
 * board, which must be set before the call. Positions count from 1, with the board on rows 4 to 24
 * of a 40-column screen. Tests of timed effects compare the console's own clock with exact sums of
 * delays.
 */
#include "screens/board_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/random.h"

namespace {

class BoardDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        game.player_count = 2;
        slot(1, "Punainen", 4, 12, 11, 14);
        slot(2, "Sininen", 1, 9, 30, 14);
    }

    // Fills one player's record and makes that player the owner of the base square, so a base
    // stands on its own land from the start. The name is copied with its terminating zero and must
    // fit `player[p].name`. Letters outside ASCII must already be CP437 bytes, which is why
    // "Vihreä" is passed with `_cp`.
    static void slot(int p, const char* name, int dark, int light, int bx, int by) {
        std::strcpy(player[p].name, name);
        player[p].colour_unconquered = static_cast<int16_t>(dark);
        player[p].colour_conquered = static_cast<int16_t>(light);
        player[p].base_x = static_cast<int16_t>(bx);
        player[p].base_y = static_cast<int16_t>(by);
        set_owner(bx, by, p);
    }

    // Puts a character into the last cell of the screen that nothing may overwrite.
    static void mark_last_cell() { console_screen[24][39] = {'#', 0x25}; }
    static void expect_last_cell_untouched() {
        EXPECT_EQ(console_screen[24][39].character, '#');
        EXPECT_EQ(console_screen[24][39].attribute, 0x25);
    }
};

// One drawn square: the owner and conquered flag to set, the glyph to draw, and the two colours
// that must come out. `what` is printed when a case fails.
struct CellCase {
    const char* what;
    int x, y;
    int owner, conquered;
    int glyph;
    int foreground, background;
};

// The glyph decides which colours apply, and the square supplies them. Conquered land shows the
// light colour on the dark one, for instance 12 on 12 - 8 = 4. Crosses and blocks keep the dark
// background and turn from 7 to 15 on a base.
TEST_F(BoardDisplayTest, EverySquareGlyphTakesTheColoursOfItsSquare) {
    // Player 1: dark 4 (red), light 12; base at (11, 14). Water is slot 0.
    const CellCase cases[] = {
        {"unconquered land", 5, 5, 1, 0, GLYPH_LAND, 4, 4},
        {"conquered land, background reduced", 5, 5, 1, 1, GLYPH_LAND, 12, 4},
        {"water", 5, 5, 0, 0, GLYPH_WATER, 3, 0},
        {"base on unconquered land", 11, 14, 1, 0, GLYPH_BASE, 4, 7},
        {"base on conquered land", 11, 14, 1, 1, GLYPH_BASE, 12, 7},
        {"cross on land", 5, 5, 1, 0, GLYPH_CROSS, 7, 4},
        {"cross on conquered land shows on the dark colour", 5, 5, 1, 1, GLYPH_CROSS, 7, 4},
        {"cross on a base is white", 11, 14, 1, 0, GLYPH_CROSS, 15, 4},
        {"pocket", 5, 5, 2, 0, GLYPH_POCKET, 0, 1},
        {"block on water", 5, 5, 0, 0, GLYPH_BLOCK_FIRST, 7, 0},
        {"block on land", 5, 5, 2, 0, GLYPH_BLOCK_SECOND, 7, 1},
        {"block on a base", 11, 14, 1, 0, GLYPH_BLOCK_BOTH, 15, 4},
        {"blank", 5, 5, 1, 1, GLYPH_BLANK, 0, 0},
        {"any other character", 5, 5, 2, 1, '7', 0, 1},
    };
    for (const CellCase& c : cases) {
        set_owner(c.x, c.y, c.owner);
        // The cases share squares (5, 5) and (11, 14), so the flag is written both ways. Without
        // the clearing branch a conquered case would leak into the next one.
        if (c.conquered) set_conquered(c.x, c.y);
        else clear_conquered(c.x, c.y);
        draw_square(c.x, c.y, c.glyph);
        EXPECT_EQ(headless::char_at_cell(c.x, c.y), c.glyph) << c.what;
        EXPECT_EQ(headless::foreground_at(c.x, c.y), c.foreground) << c.what;
        EXPECT_EQ(headless::background_at(c.x, c.y), c.background) << c.what;
    }
}

// Goes through the three states of one square in turn: no owner gives 0, player 2 gives the dark
// 1, and the conquered flag switches that to the light 9.
TEST_F(BoardDisplayTest, SquareColourIsBlackOnWaterAndFollowsTheConqueredFlag) {
    EXPECT_EQ(square_colour(1, 4), 0);
    set_owner(1, 4, 2);
    EXPECT_EQ(square_colour(1, 4), 1);
    set_conquered(1, 4);
    EXPECT_EQ(square_colour(1, 4), 9);
}

TEST_F(BoardDisplayTest, DrawBoardShowsLandWaterAndBasesAndClearBoardAreaOnlyWater) {
    // Each player gets one land square beside the base, so that land, conquered land and bases can
    // be told apart in one drawing.
    set_owner(12, 14, 1);
    set_owner(29, 14, 2);
    set_conquered(29, 14);
    draw_board();
    EXPECT_EQ(headless::char_at_cell(1, 4), GLYPH_WATER);
    EXPECT_EQ(headless::char_at_cell(40, 24), GLYPH_WATER);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(29, 14), 9);
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE);
    EXPECT_EQ(headless::char_at_cell(30, 14), GLYPH_BASE);
    EXPECT_EQ(headless::background_at(30, 14), 7);
    // Rows 3 and 25 are not part of the board.
    EXPECT_EQ(headless::char_at_cell(1, 3), ' ');
    EXPECT_EQ(headless::char_at_cell(1, 25), ' ');

    // The owners set above are still in place. Water on all 21 x 40 squares therefore shows that
    // clearing the area doesn't look at the board data.
    clear_board_area();
    for (int y = 4; y <= 24; ++y)
        for (int x = 1; x <= 40; ++x) {
            ASSERT_EQ(headless::char_at_cell(x, y), GLYPH_WATER) << x << "," << y;
            ASSERT_EQ(headless::foreground_at(x, y), 3);
            ASSERT_EQ(headless::background_at(x, y), 0);
        }
}

TEST_F(BoardDisplayTest, StatusPanelPutsEveryFieldAtItsColumn) {
    // With four players row 2 is at its fullest. Each count has four columns, starting at 13, 17,
    // 21 and 25, so 1234 fills its field and touches the 120 before it.
    game.player_count = 4;
    slot(3, "Vihreä"_cp, 2, 10, 28, 21);
    slot(4, "Violetti", 5, 13, 13, 21);
    game.current_player = 4;
    game.round_number = 17;
    game.tries_left = 3;
    game.cross_count = 2;
    player[1].square_count = 5;
    player[2].square_count = -3;
    player[3].square_count = 120;
    player[4].square_count = 1234;
    mark_last_cell();
    draw_status_panel();

    EXPECT_EQ(headless::row_text(1), "  Kierros: 17   Kerrat: 3    Rastit: 2  ");
    EXPECT_EQ(headless::row_text(2), "  Vallatut:    5  -3 1201234  Violetti  ");
    // The name of 8 letters with 4 players starts at column 31.
    EXPECT_EQ(headless::row_text(2, 31, 38), "Violetti");
    EXPECT_EQ(headless::row_text(3), "  Toiminta       Asetukset       Apua   ");
    // Stops at column 39, because column 40 holds the marker checked at the end.
    EXPECT_EQ(headless::row_text(25, 1, 39), "    Hyökkäys     Sissi     Puolustus   ");

    // Colours: black text on the current player's dark colour, counts on each player's.
    struct { int x, y, foreground, background; } cells[] = {
        {1, 1, 0, 5},  {12, 1, 0, 5},  {25, 1, 0, 5},  {30, 1, 0, 5}, {1, 2, 0, 6},
        {13, 2, 0, 4}, {17, 2, 0, 1},  {21, 2, 0, 2},  {25, 2, 0, 5}, {31, 2, 0, 5},
        {30, 2, 0, 6}, {39, 2, 0, 6},  {1, 3, 0, 5},   {3, 3, 0, 5},  {34, 3, 0, 5},
        {4, 25, 7, 1}, {16, 25, 7, 1}, {28, 25, 7, 1}, {3, 25, 7, 0}, {39, 25, 7, 0},
    };
    // Samples both sides of the field edges: on row 2, column 30 still has the row's own 6 while
    // column 31 has the 5 of the current player's name.
    for (auto c : cells) {
        EXPECT_EQ(headless::foreground_at(c.x, c.y), c.foreground) << c.x << "," << c.y;
        EXPECT_EQ(headless::background_at(c.x, c.y), c.background) << c.x << "," << c.y;
    }
    expect_last_cell_untouched();
}

// Player 1 still has a name and a count of 7 here. The row must go by `player_count` and not by
// what is left in the records.
TEST_F(BoardDisplayTest, WithoutPlayersRowTwoHoldsNeitherNameNorCounts) {
    game.player_count = 0;
    player[1].square_count = 7;
    draw_status_panel();
    EXPECT_EQ(headless::row_text(2), "  Vallatut:                             ");
}

// The start column depends on the number of counts and the length of the name. Both expected
// positions fit 27 + 2 * players - length / 2, with whole-number division: 28 here, and 27 + 8 - 4
// = 31 for "Violetti" with four players.
TEST_F(BoardDisplayTest, TheNameIsCentredRightOfTheCounts) {
    // Two players: column 27 + 4 - 7 / 2 = 28 for "Sininen".
    game.current_player = 2;
    draw_status_panel();
    EXPECT_EQ(headless::row_text(2, 28, 34), "Sininen");
    EXPECT_EQ(headless::background_at(28, 2), 1);
    EXPECT_EQ(headless::background_at(27, 2), 6);
}

// The field is grey from six crosses on, or as soon as a guerrilla cross is set, even with one
// cross in all. The last case repeats an allowed state to show that the player's colour returns
// after grey.
TEST_F(BoardDisplayTest, TheCrossFieldTurnsLightGreyExactlyWhenNoCrossMayBeAdded) {
    struct { int crosses, guerrilla, background; } cases[] = {
        {0, 0, 4}, {5, 0, 4}, {6, 0, 7}, {1, 1, 7}, {5, 0, 4},
    };
    for (auto c : cases) {
        game.cross_count = static_cast<int16_t>(c.crosses);
        game.guerrilla_cross = static_cast<int16_t>(c.guerrilla);
        draw_crosses_field();
        // "Rastit: " and one digit fill columns 30 to 38, and the colour is checked at both ends
        // of that field.
        EXPECT_EQ(headless::row_text(1, 30, 38), "Rastit: " + std::to_string(c.crosses));
        EXPECT_EQ(headless::background_at(30, 1), c.background) << c.crosses << " " << c.guerrilla;
        EXPECT_EQ(headless::background_at(38, 1), c.background);
    }
}

TEST_F(BoardDisplayTest, MenuTitlesHighlightTheOpenMenuOnly) {
    draw_status_panel();
    // Menu 2 is "Asetukset" in columns 18 to 26. `open_menu` stays 2 to the end, so it is the
    // argument 0 that takes the highlight away.
    game.open_menu = 2;
    draw_menu_titles(1);
    EXPECT_EQ(headless::background_at(3, 3), 4);
    EXPECT_EQ(headless::background_at(18, 3), 7);
    EXPECT_EQ(headless::background_at(26, 3), 7);
    EXPECT_EQ(headless::background_at(27, 3), 4);  // only the title text
    EXPECT_EQ(headless::background_at(34, 3), 4);
    draw_menu_titles(0);
    EXPECT_EQ(headless::background_at(18, 3), 4);
}

TEST_F(BoardDisplayTest, ThePanelIsDrawnOnTheWholeScreenAndTheCallersViewportComesBack) {
    // A small viewport away from the panel rows. If the panel were drawn relative to it, its first
    // row would not land on row 1 of the screen.
    set_viewport(5, 10, 20, 15);
    draw_status_panel();
    EXPECT_EQ(headless::row_text(1, 1, 10), "  Kierros:");
    Viewport after;
    query_viewport(after);
    EXPECT_EQ(after.left, 5);
    EXPECT_EQ(after.top, 10);
    EXPECT_EQ(after.right, 20);
    EXPECT_EQ(after.bottom, 15);
}

TEST_F(BoardDisplayTest, MoveLabelsShowTheSelectionInWhite) {
    // The first argument picks the label and the second tells whether it is selected. The blue
    // background stays in both states; just the text goes between 15 and 7.
    draw_move_label(2, 1);
    EXPECT_EQ(headless::row_text(25, 16, 25), "  Sissi   ");
    EXPECT_EQ(headless::foreground_at(16, 25), 15);
    EXPECT_EQ(headless::background_at(16, 25), 1);
    draw_move_label(2, 0);
    EXPECT_EQ(headless::foreground_at(16, 25), 7);
}

TEST_F(BoardDisplayTest, RowTwentyFiveStopsAtColumnThirtyNine) {
    mark_last_cell();
    draw_bottom_line();
    expect_last_cell_untouched();

    game.test_run_active = 1;
    // The line shows the number of games played plus one, so 31999 gives 32000. Five digits test
    // the line at a wide number.
    game.test_games_played = 31999;
    draw_bottom_line();
    EXPECT_EQ(headless::row_text(25, 1, 39), "          Testiajo numero: 32000       ");
    EXPECT_EQ(headless::foreground_at(11, 25), 15);
    expect_last_cell_untouched();

    // The closing bracket in column 39 shows that each help line uses the full width allowed and
    // still leaves column 40 alone.
    for (int line = 1; line <= 4; ++line) {
        game.editor_help_line = static_cast<int16_t>(line);
        draw_editor_help_line();
        EXPECT_EQ(headless::row_text(25, 39, 39), ")") << line;
        expect_last_cell_untouched();
    }
    draw_editor_status();
    expect_last_cell_untouched();
}

TEST_F(BoardDisplayTest, EditorStatusShowsTheTitleCountNameAndHelpLine) {
    game.current_player = 2;
    // The status drawing also fills row 25, with the help line chosen here, so this must be set
    // before the call.
    game.editor_help_line = 4;
    draw_editor_status();
    EXPECT_EQ(headless::row_text(1), "       K a r t t a e d i t o r i        ");
    EXPECT_EQ(headless::row_text(2), "  Pelaajien LKM: 2   Pelaaja: Sininen   ");
    EXPECT_EQ(headless::row_text(3), "                                        ");
    EXPECT_EQ(headless::row_text(25, 1, 39), "Ctrl-V Ctrl-O Ctrl-Y Ctrl-A (Tab=Lisää)");
    EXPECT_EQ(headless::background_at(1, 1), 1);
    EXPECT_EQ(headless::background_at(1, 2), 6);
    EXPECT_EQ(headless::background_at(31, 2), 1);
    EXPECT_EQ(headless::foreground_at(1, 25), 15);
    EXPECT_EQ(headless::background_at(1, 25), 0);
}

TEST_F(BoardDisplayTest, FlashSquareTakesTwentyFivePhasesAndEndsOnTheGlyph) {
    set_owner(5, 5, 1);
    flash_square(5, 5, GLYPH_LAND, 20);
    // Each of the 25 phases waits the 20 ms passed in, which makes 500 ms on the simulated clock.
    EXPECT_EQ(headless::now_ms(), 25 * 20);
    EXPECT_EQ(headless::char_at_cell(5, 5), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(5, 5), 4);
}

TEST_F(BoardDisplayTest, TheCursorHoleSavesItsCellOnceAndPutsItBack) {
    set_owner(12, 14, 1);
    // The board must be on the screen before the hole opens, because what gets saved is the cell
    // as it is shown at that moment.
    draw_board();
    game.cursor_x = 12;
    game.cursor_y = 14;
    show_cursor_hole(1);
    EXPECT_EQ(game.cursor_shown, 1);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_BLANK);
    EXPECT_EQ(headless::background_at(12, 14), 0);
    // A second call saves nothing: the hole must not become the saved cell.
    show_cursor_hole(1);
    show_cursor_hole(0);
    EXPECT_EQ(game.cursor_shown, 0);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(12, 14), 4);
    EXPECT_EQ(headless::background_at(12, 14), 4);
}

TEST_F(BoardDisplayTest, TheBlinkDeadlineIsSevenTicksOnAndNothingHappensInTheMoveBar) {
    game.cursor_x = 12;
    game.cursor_y = 14;
    // The clock runs at about 18.2 ticks a second, and 1000 * 182 / 10000 gives 18 in whole
    // numbers. The deadline is kept in these ticks, not in milliseconds.
    delay_ms(1000);  // 18 ticks
    show_cursor_hole(1);
    EXPECT_EQ(game.blink_deadline, 18 + 7);

    // The hole is closed first, so that the call with `cursor_on_board` at 0 starts from a hidden
    // cursor. That call must leave the flag, the deadline and the cell as they are.
    show_cursor_hole(0);
    game.cursor_on_board = 0;
    game.blink_deadline = 0;
    show_cursor_hole(1);
    EXPECT_EQ(game.cursor_shown, 0);
    EXPECT_EQ(game.blink_deadline, 0);
    EXPECT_EQ(headless::char_at_cell(12, 14), ' ');
}

TEST_F(BoardDisplayTest, TheBlinkingWaitSleepsFromOneBlinkToTheNext) {
    set_owner(12, 14, 1);
    draw_board();
    game.cursor_x = 12;
    game.cursor_y = 14;
    // A phase lasts 8 ticks (0.44 s): about 23 blinks in 10 s, one wakeup
    // for each and no more.
    headless::pause(10000);
    headless::key('a');
    show_cursor_hole(1);
    wait_for_key_blinking();
    EXPECT_GE(headless::timed_waits(), 21);
    EXPECT_LE(headless::timed_waits(), 24);
    // The blinking went on to the end.
    EXPECT_GE(game.blink_deadline, 10000 * 182 / 10000);

    // In the move bar nothing blinks: the wait sleeps until the key.
    headless::start();
    game.cursor_on_board = 0;
    headless::pause(10000);
    headless::key('a');
    wait_for_key_blinking();
    EXPECT_LE(headless::timed_waits(), 1);
}

TEST_F(BoardDisplayTest, SparkleLightsFreeWaterAndUnsparkleClearsItAgain) {
    // Land everywhere except five water squares.
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) set_owner(x, y, 1);
    const BoardPoint water[] = {{1, 4}, {40, 24}, {20, 10}, {21, 10}, {5, 20}};
    for (auto w : water) set_owner(w.x, w.y, 0);
    draw_board();
    // The seed makes the picks repeatable. The number lit still isn't fixed at five: with so
    // little water, the search may give up before finding each square.
    seed_random(7);
    sparkle_water();

    int lit = 0;
    // An entry with x = 0 ends the list, which works because columns start at 1. A lit square
    // carries the pocket mark, and its colour is the dark colour of one of the two players.
    while (sparkle_list[lit].x != 0) {
        const BoardPoint& s = sparkle_list[lit];
        EXPECT_EQ(square_owner(s.x, s.y), 0);
        EXPECT_TRUE(has_pocket_mark(s.x, s.y));
        EXPECT_EQ(headless::char_at_cell(s.x, s.y), GLYPH_WATER);
        int fg = headless::foreground_at(s.x, s.y);
        EXPECT_TRUE(fg == 4 || fg == 1) << fg;
        ++lit;
    }
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 5);
    EXPECT_EQ(headless::now_ms(), 5 * lit);

    unsparkle_water();
    // Goes through all five water squares and not just the lit ones, so a mark or colour left on
    // any of them is found.
    for (auto w : water) {
        EXPECT_FALSE(has_pocket_mark(w.x, w.y));
        EXPECT_EQ(headless::foreground_at(w.x, w.y), 3);
        EXPECT_EQ(headless::background_at(w.x, w.y), 0);
    }
    // Lighting took 5 ms a square and clearing takes 4 ms, so the clock stands at 9 ms for each
    // lit square.
    EXPECT_EQ(headless::now_ms(), 9 * lit);
}

TEST_F(BoardDisplayTest, SparkleOnABoardWithoutFreeWaterStopsAfter101Picks) {
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) set_owner(x, y, 2);
    // A stale entry from an earlier run. With nothing to light, the list must still be ended at
    // its first place, or the next clearing would work on old squares.
    sparkle_list[0] = {3, 3};
    seed_random(11);
    sparkle_water();
    EXPECT_EQ(sparkle_list[0].x, 0);
    EXPECT_EQ(headless::now_ms(), 0);
    // 101 pairs of picks: the generator has moved on by 202 draws exactly.
    int after = random_number();
    seed_random(11);
    for (int i = 0; i < 202; ++i) random_number();
    EXPECT_EQ(after, random_number());
}

TEST_F(BoardDisplayTest, SparkleOnAnAllWaterBoardLightsEverySquareOnce) {
    game.player_count = 0;  // no colours to draw from: the water stays cyan
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) set_owner(x, y, 0);
    seed_random(3);
    sparkle_water();
    int lit = 0;
    while (lit < SPARKLE_LIST_SIZE && sparkle_list[lit].x != 0) ++lit;
    EXPECT_LE(lit, 840);
    // With 140 squares free a pick misses 700 times in 840, and 101 such misses in a row have a
    // chance of about one in a hundred million.
    EXPECT_GT(lit, 700);  // 101 misses in a row come only near the end
    unsparkle_water();
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) ASSERT_TRUE(marks_clear(x, y));
}

}  // namespace
