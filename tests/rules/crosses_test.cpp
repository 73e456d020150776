/*
 * Checks which squares take a cross, which are refused and with what message, and how crosses are
 * removed. Most tests first queue keys and probes; play() then adds Esc and runs the game loop
 * over them. Assertions on the final state therefore belong after play(), while a message that is
 * gone by then needs a queued probe. The script's cursor must start where the loop puts the real
 * one, on the base of the player to move.
 */
#include "rules/crosses.h"


#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"

using namespace game_test;

namespace {

// The board of most cases, rows 6 to 8 (player 1 to move, base at 10,6):
//   x: 10 11 12 13 14 15
//   6:  1  A  2  2  .  2
//   7:  1  1  2  2  2  2
//   8:  .  .  .  .  .  2     player 2's base at 15,8
class CrossTest : public GameTest {
protected:
    ScriptCursor cursor{10, 6};

    // Squares painted '.' are left as they are, so the water relies on the board having been reset
    // before.
    void standard_board() {
        players({{10, 6}, {15, 8}});
        paint(10, 6, {"1A22.2", "112222", ".....2"});
        redraw_all();
    }
    void enter_at(int x, int y) { cursor.enter_at(x, y); }
    void play() {
        headless::key(KEY_ESC);
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    }
};

// An attack needs an own conquered square beside the target: (12, 6) has (11, 6). (12, 7) touches
// (11, 6) by the corner alone, and (11, 7) beside it is own but unconquered, so it passes just as
// a guerrilla cross: the first cross, with all 6 tries left, and not on a base.
TEST_F(CrossTest, EachRefusalHasItsMessageAndEachAcceptanceItsKind) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> before;  // crosses placed first
        int tries_left;
        int base2_x, base2_y;
        int x, y;
        const char* message;  // nullptr: accepted
        // The flag expected after the whole script: the last case is refused, yet wants 1 from the
        // cross placed before it.
        int guerrilla;
    } cases[] = {
        {"own unconquered", {}, 6, 15, 8, 10, 7, nullptr, 0},
        {"own base", {}, 6, 15, 8, 10, 6, nullptr, 0},
        {"own conquered", {}, 6, 15, 8, 11, 6, "Ruutu vallattu", 0},
        {"water", {}, 6, 15, 8, 14, 6, "Vesialue", 0},
        {"beside conquered land", {}, 6, 15, 8, 12, 6, nullptr, 0},
        {"no neighbour", {}, 6, 15, 8, 13, 6, "Ei vierusruutua, mistä hyökätä", 0},
        {"corner only, fresh turn", {}, 6, 15, 8, 12, 7, nullptr, 1},
        {"corner only, second cross", {{10, 7}}, 6, 15, 8, 12, 7, "Ei vierusruutua, mistä hyökätä", 0},
        {"corner only, after a draw", {}, 5, 15, 8, 12, 7, "Ei vierusruutua, mistä hyökätä", 0},
        {"corner only, on a base", {}, 6, 12, 7, 12, 7, "Ei vierusruutua, mistä hyökätä", 0},
        {"after a guerrilla cross", {{12, 7}}, 6, 15, 8, 10, 7, "Sissirasti laitettu", 1},
    };
    // SetUp runs once per test, not per case, so each case resets the program, the console and the
    // script cursor itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_program_state();
        headless::start();
        cursor = {10, 6};
        standard_board();
        player[2].base_x = static_cast<int16_t>(c.base2_x);
        player[2].base_y = static_cast<int16_t>(c.base2_y);
        redraw_all();
        game.tries_left = static_cast<int16_t>(c.tries_left);
        for (auto [x, y] : c.before) enter_at(x, y);
        int before = static_cast<int>(c.before.size());
        enter_at(c.x, c.y);
        if (c.message) expect_help(c.message);
        play();
        if (c.message) {
            EXPECT_EQ(game.cross_count, before);
            EXPECT_NE(headless::char_at_cell(c.x, c.y), 'X');
        } else {
            EXPECT_EQ(game.cross_count, before + 1);
            EXPECT_EQ(headless::char_at_cell(c.x, c.y), 'X');
            EXPECT_EQ(crosses[game.cross_count].x, c.x);
            EXPECT_EQ(crosses[game.cross_count].y, c.y);
        }
        EXPECT_EQ(game.guerrilla_cross, c.guerrilla);
    }
}

TEST_F(CrossTest, ASeventhCrossIsRefused) {
    players({{10, 17}, {30, 17}});
    paint(10, 17, {"1111111"});
    paint(30, 17, {"2"});
    redraw_all();
    // The base is on row 17 here; the script's column 10 already fits.
    cursor.y = 17;
    for (int x = 10; x <= 16; ++x) enter_at(x, 17);
    expect_help("Rasteja jo 6");
    play();
    EXPECT_EQ(game.cross_count, 6);
    EXPECT_NE(headless::char_at_cell(16, 17), 'X');
    EXPECT_TRUE(row_has(1, "Rastit: 6"));
}

// The second Enter must clear the guerrilla flag along with the cross, or (10, 7) would be refused
// with "Sissirasti laitettu".
TEST_F(CrossTest, EnterOnTheGuerrillaCrossRemovesItAndCrossesMayFollowAgain) {
    standard_board();
    enter_at(12, 7);
    enter_at(12, 7);
    enter_at(10, 7);
    play();
    EXPECT_EQ(game.guerrilla_cross, 0);
    EXPECT_EQ(game.cross_count, 1);
    EXPECT_EQ(crosses[1].x, 10);
    EXPECT_EQ(headless::char_at_cell(12, 7), 219);
}

// (11, 6) is the one own conquered square beside (12, 6), which is accepted without the mark.
TEST_F(CrossTest, APocketMarkedNeighbourDoesNotMakeASquareAttackable) {
    standard_board();
    set_pocket_mark(11, 6);  // left over from a pocket that was not divided
    enter_at(12, 6);
    expect_help("Ei vierusruutua, mistä hyökätä");
    play();
    EXPECT_EQ(game.cross_count, 0);
}

TEST_F(CrossTest, RemovingACrossRedrawsTheSquareAndClosesTheGap) {
    standard_board();
    enter_at(10, 6);  // the base
    enter_at(10, 7);
    enter_at(12, 6);
    enter_at(10, 6);  // off the base again
    play();
    // The list was (10, 6), (10, 7), (12, 6); with the first gone, the others move down to 1 and 2
    // in their old order.
    ASSERT_EQ(game.cross_count, 2);
    EXPECT_EQ(crosses[1].x, 10);
    EXPECT_EQ(crosses[1].y, 7);
    EXPECT_EQ(crosses[2].x, 12);
    EXPECT_EQ(headless::char_at_cell(10, 6), 254);
    EXPECT_TRUE(row_has(1, "Rastit: 2"));
}

TEST_F(CrossTest, DeleteRemovesEveryCross) {
    standard_board();
    enter_at(10, 6);
    enter_at(10, 7);
    enter_at(12, 6);
    headless::key(ext(SCAN_DEL));
    play();
    EXPECT_EQ(game.cross_count, 0);
    EXPECT_EQ(headless::char_at_cell(10, 6), 254);
    EXPECT_EQ(headless::char_at_cell(10, 7), 219);
    EXPECT_EQ(headless::char_at_cell(12, 6), 219);
    EXPECT_TRUE(row_has(1, "Rastit: 0"));
}

TEST_F(CrossTest, AnXOnTheScreenWithoutItsCrossIsReportedAndNothingIsRemoved) {
    standard_board();
    // Enter goes by the X on the screen, so it tries a removal here and finds no entry in the
    // list.
    draw_square(10, 7, 'X');
    enter_at(10, 7);
    expect_error("Poistettavaa rastia ei löydy.");
    play();
    EXPECT_EQ(game.cross_count, 0);
}

TEST_F(CrossTest, AComputerPlayerIsRefusedWithoutAMessage) {
    headless::record_tones();
    standard_board();
    player[1].player_type = 3;
    headless::clear_tones();
    const std::string before = headless::screen_text();
    EXPECT_EQ(check_cross(14, 6, 1), CROSS_REFUSED);
    EXPECT_EQ(check_cross(13, 6, 1), CROSS_REFUSED);
    EXPECT_EQ(check_cross(12, 7, 1), CROSS_GUERRILLA);
    EXPECT_EQ(headless::screen_text(), before);
    EXPECT_TRUE(headless::tones().empty());
    // Virtual time has not moved, so no refusal waited as a message window does.
    EXPECT_EQ(headless::now_ms(), 0);
}

TEST_F(CrossTest, AlliancesPlayNoPartInPlacingCrosses) {
    standard_board();
    ally(1, 2);
    EXPECT_EQ(check_cross(12, 6, 1), CROSS_ACCEPTED);
}

}  // namespace
