/*
 * Checks how the cursor moves over the board, columns 1 to 40 and rows 4 to 24, and among the
 * three labels of the move bar below it. The loop starts the cursor on player 1's base, so the
 * scripted tests choose the starting square by placing that base, then queue keys that end with
 * Esc. What later keys would change is read by probes queued between them.
 */
#include "rules/cursor.h"

#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"

using namespace game_test;

namespace {

class CursorTest : public GameTest {
protected:
    // Two players; player 1's base where the cursor is to start.
    void board_with_base(int x, int y) {
        // Player 2's base moves to column 21 when player 1 has column 20, so the two bases never
        // share a square.
        const int other_x = x == 20 ? 21 : 20;
        players({{x, y}, {other_x, 17}});
        paint(x, y, {"1"});
        paint(other_x, 17, {"2"});
        redraw_all();
    }
};

// The Ctrl arrows move five columns and are cut off at the edge: 38 + 5 stops at 40, 3 - 5 at 1.
// Down from row 24 stays on the board just because a test run is on; otherwise it enters the move
// bar.
TEST_F(CursorTest, TheCursorStopsAtTheEdgesAndNeverWraps) {
    struct Case {
        int base_x, base_y;
        int key;
        int test_run;
        int x, y;
    } cases[] = {
        {5, 4, ext(SCAN_UP), 0, 5, 4},
        {5, 24, ext(SCAN_DOWN), 1, 5, 24},  // no move bar during a test run
        {1, 10, ext(SCAN_LEFT), 0, 1, 10},
        {40, 10, ext(SCAN_RIGHT), 0, 40, 10},
        {38, 10, ext(SCAN_CTRL_RIGHT), 0, 40, 10},
        {3, 10, ext(SCAN_CTRL_LEFT), 0, 1, 10},
        {20, 10, ext(SCAN_CTRL_RIGHT), 0, 25, 10},
        {20, 10, ext(SCAN_CTRL_LEFT), 0, 15, 10},
    };
    for (const Case& c : cases) {
        reset_program_state();
        headless::start();
        board_with_base(c.base_x, c.base_y);
        game.test_run_active = static_cast<int16_t>(c.test_run);
        headless::keys({c.key, KEY_ESC});
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        EXPECT_EQ(game.cursor_x, c.x) << "from " << c.base_x << "," << c.base_y;
        EXPECT_EQ(game.cursor_y, c.y) << "from " << c.base_x << "," << c.base_y;
        EXPECT_EQ(game.cursor_on_board, 1);
    }
}

// Columns 1-14, 15-26 and 27-40 lead to modes 1, 2 and 3. Up returns to a fixed column for the
// mode, 8, 20 or 32, not to the one the cursor left.
TEST_F(CursorTest, DownFromTheLastRowSelectsTheLabelUnderTheColumnAndUpComesBack) {
    struct Case {
        int column, mode, back_to;
    } cases[] = {{1, 1, 8}, {14, 1, 8}, {15, 2, 20}, {26, 2, 20}, {27, 3, 32}, {40, 3, 32}};
    // Modes count from 1, so entry 0 is a filler.
    const int label_column[] = {0, 4, 16, 28};
    for (const Case& c : cases) {
        reset_program_state();
        headless::start();
        board_with_base(c.column, 24);
        headless::key(ext(SCAN_DOWN));
        // Runs after Down and before Up, while the selection is still in the bar; colour 15 marks
        // the selected label, 7 the others.
        headless::probe([&] {
            EXPECT_EQ(game.cursor_on_board, 0);
            EXPECT_EQ(game.selected_mode, c.mode) << "column " << c.column;
            EXPECT_EQ(game.cursor_y, 24);
            for (int m = 1; m <= 3; ++m)
                EXPECT_EQ(headless::foreground_at(label_column[m] + 1, 25), m == c.mode ? 15 : 7)
                    << "label " << m << " from column " << c.column;
        });
        headless::keys({ext(SCAN_UP), KEY_ESC});
        run_game_loop();
        EXPECT_EQ(game.cursor_on_board, 1);
        EXPECT_EQ(game.cursor_x, c.back_to);
        EXPECT_EQ(game.cursor_y, 24);
        EXPECT_EQ(headless::foreground_at(label_column[c.mode] + 1, 25), 7);
    }
}

// Start columns 5, 20 and 30 select modes 1, 2 and 3 on the way down. The selection counts modulo
// 3, so five steps left from mode 1 end on mode 2.
TEST_F(CursorTest, TheSelectionInTheMoveBarWrapsAround) {
    struct Case {
        int start_column;
        int key;
        int mode;
    } cases[] = {
        {5, ext(SCAN_LEFT), 3},         // from attack to defence
        {30, ext(SCAN_RIGHT), 1},       // from defence to attack
        {5, ext(SCAN_CTRL_LEFT), 2},    // five left is one right
        {5, ext(SCAN_CTRL_RIGHT), 3},   // five right is one left
        {20, ext(SCAN_DOWN), 2},        // Down changes nothing
        {20, ext(SCAN_RIGHT), 3},
    };
    for (const Case& c : cases) {
        reset_program_state();
        headless::start();
        board_with_base(c.start_column, 24);
        headless::keys({ext(SCAN_DOWN), c.key, KEY_ESC});
        run_game_loop();
        EXPECT_EQ(game.cursor_on_board, 0);
        EXPECT_EQ(game.selected_mode, c.mode) << "from column " << c.start_column;
    }
}

// Up from this label would land on column 8, so column 10 after the last key shows that Home went
// to the base.
TEST_F(CursorTest, HomeGoesBackToTheBaseFromAnywhereAlsoFromTheMoveBar) {
    board_with_base(10, 24);
    headless::keys({ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_HOME), ext(SCAN_DOWN),
                    ext(SCAN_HOME)});
    headless::probe([] {
        EXPECT_EQ(game.cursor_on_board, 1);
        EXPECT_EQ(game.cursor_x, 10);
        EXPECT_EQ(game.cursor_y, 24);
    });
    headless::key(KEY_ESC);
    run_game_loop();
}

// Calls move_cursor directly, one step down from the last row; the final argument 1 is what keeps
// it from entering the bar.
TEST_F(CursorTest, TheMapEditorKeepsTheCursorOutOfTheMoveBar) {
    game.cursor_on_board = 1;
    game.cursor_x = 12;
    game.cursor_y = 24;
    move_cursor(0, 1, 1);
    EXPECT_EQ(game.cursor_on_board, 1);
    EXPECT_EQ(game.cursor_y, 24);
}

TEST_F(CursorTest, TheCursorBlinksWhileTheLoopWaits) {
    board_with_base(10, 10);
    const int land = headless::char_at_cell(10, 10);
    std::vector<int> seen;
    // Eight looks 110 ms of virtual time apart, enough to meet both phases of the blink.
    for (int i = 0; i < 8; ++i) {
        headless::probe([&] { seen.push_back(headless::char_at_cell(10, 10)); });
        headless::pause(110);
    }
    headless::key(KEY_ESC);
    run_game_loop();
    int holes = 0, shown = 0;
    for (int c : seen) {
        if (c == ' ') ++holes;
        if (c == land) ++shown;
    }
    EXPECT_GT(holes, 0);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(headless::char_at_cell(10, 10), land);  // the hole is gone once a key is handled
}

}  // namespace
