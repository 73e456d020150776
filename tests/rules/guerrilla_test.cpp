/*
 * Plays the guerrilla attack and the defence on a small two-player board and checks which crosses
 * each move refuses, what it conquers and who moves next. Keys, expected messages and probes are
 * queued first and nothing happens until run_game_loop() works through them, so checks on the
 * result stand after that call. A queued Esc ends the loop. The fixture's script cursor follows
 * the position the game's cursor will have reached by then, so it has to start on the mover's
 * base.
 */
#include "rules/guerrilla.h"

#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"

using namespace game_test;

namespace {

// Rows 6 to 8, player 1 to move from its base at 10,6:
//   x: 10 11 12 13
//   6:  1  A  2  2      player 2's base at 13,6
//   7:  1  1  2  2
//   8:  1  1  .  2
struct Refusal {
    const char* what;
    std::vector<std::pair<int, int>> crosses;
    // Written straight into the game: 6 is an unused turn, and 5 stands for a turn in which one
    // draw has been made.
    int tries_left;
    // Zero for a human; any other value becomes the player_type of player 1.
    int computer;
    const char* message;
};

class GuerrillaTest : public GameTest {
protected:
    ScriptCursor cursor{10, 6};

    void board() {
        players({{10, 6}, {13, 6}});
        paint(10, 6, {"1A22", "1122", "11.2"});
        redraw_all();
    }
    void enter_at(int x, int y) { cursor.enter_at(x, y); }
    // The crosses of the case, then its move by key (or, for a computer
    // player, called as the computer would): refused with its message and
    // nothing taken, the turn still the mover's.
    void refuse(const Refusal& c, int move_scan, void (*move)()) {
        // The cases share one test, so crosses and script left by the previous case must go first.
        restart();
        for (auto [x, y] : c.crosses) enter_at(x, y);
        // The crosses are still queued keys at this point, so they too are placed with the reduced
        // number of tries.
        game.tries_left = static_cast<int16_t>(c.tries_left);
        if (c.computer) {
            // Crosses placed as a human; then the move as a computer's.
            headless::key(KEY_ESC);
            // This first run places the crosses; player_type may change only after it, because the
            // keys are meant for a human player.
            run_game_loop();
            player[1].player_type = static_cast<int16_t>(c.computer);
            expect_help(c.message);
            move();
        } else {
            headless::key(ext(move_scan));
            expect_help(c.message);
            headless::key(KEY_ESC);
            run_game_loop();
        }
        EXPECT_EQ(game.current_player, 1);
        // A refusal leaves the crosses standing, so the player can correct them and try again.
        EXPECT_EQ(game.cross_count, static_cast<int>(c.crosses.size()));
    }
    void restart() {
        reset_program_state();
        headless::start();
        cursor = {10, 6};
        board();
    }
};

// Several cases break two rules at once, and the message shows which is tested first. No cross
// with 5 tries left gives "Ei rasteja", so the cross count and the base come before the tries.
TEST_F(GuerrillaTest, TheGuerrillaAttackRefusesInTableOrder) {
    const Refusal cases[] = {
        {"no cross", {}, 6, 0, "Ei rasteja"},
        {"no cross after a draw", {}, 5, 0, "Ei rasteja"},
        {"two crosses", {{10, 7}, {12, 6}}, 6, 0, "Sissihyökkäyksessä vain yksi rasti"},
        {"two crosses after a draw", {{10, 7}, {12, 6}}, 5, 0, "Sissihyökkäyksessä vain yksi rasti"},
        {"own base", {{10, 6}}, 6, 0, "Tukikohta. Ei sissihyökkäystä"},
        {"a base after a draw", {{10, 6}}, 5, 0, "Tukikohta. Ei sissihyökkäystä"},
        {"after a draw", {{12, 6}}, 5, 0, "Kertoja vähemmän kuin 6"},
        {"a computer player is told too", {}, 6, 1, "Ei rasteja"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        refuse(c, SCAN_F3, guerrilla_attack);
        EXPECT_EQ(game.tries_left, c.tries_left);
    }
}

// The conquered neighbour would make this cross fit for an ordinary attack, but F3 still refuses a
// base.
TEST_F(GuerrillaTest, AnOpponentsBaseCrossedThroughAMainNeighbourIsNoGuerrillaTarget) {
    board();
    paint(12, 6, {"A"});  // now the base at 13,6 has a conquered main neighbour
    redraw_all();
    enter_at(13, 6);
    headless::key(ext(SCAN_F3));
    expect_help("Tukikohta. Ei sissihyökkäystä");
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.cross_count, 1);
    EXPECT_EQ(square_owner(13, 6), 2);
}

TEST_F(GuerrillaTest, F3ConquersAGuerrillaCrossAndEndsTheTurn) {
    board();
    enter_at(12, 7);  // touches conquered 11,6 only at a corner
    headless::key(ext(SCAN_F3));
    expect_message("SissiHyökkäys", 500);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(square_owner(12, 7), 1);
    EXPECT_EQ(is_conquered(12, 7), 1);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.guerrilla_cross, 0);
    // square_count holds the net change, not the land owned: one square taken gives 1 to the
    // winner and -1 to the loser.
    EXPECT_EQ(player[1].square_count, 1);
    EXPECT_EQ(player[2].square_count, -1);
}

// F1 is the ordinary attack, which asks about missing crosses and then draws. A guerrilla cross
// sends it to the other move instead.
TEST_F(GuerrillaTest, F1WithAGuerrillaCrossRunsTheGuerrillaAttackWithoutADraw) {
    board();
    enter_at(12, 7);
    headless::key(ext(SCAN_F1));
    expect_message("SissiHyökkäys", 500);  // and not "Rasteja puuttuu"
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(square_owner(12, 7), 1);
    EXPECT_EQ(game.current_player, 2);
}

// F3 does not ask who owns the square or whether it lies at a corner: here it conquers the mover's
// own land.
TEST_F(GuerrillaTest, AnyOneCrossQualifiesForTheGuerrillaAttack) {
    board();
    enter_at(10, 8);  // an own unconquered square
    headless::key(ext(SCAN_F3));
    expect_message("SissiHyökkäys", 500);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(is_conquered(10, 8), 1);
    EXPECT_EQ(game.current_player, 2);
}

TEST_F(GuerrillaTest, EnterOnSissiInTheMoveBarIsF3) {
    // The board lies on rows 23 and 24 so that one Down from the cross leaves it and enters the
    // move bar.
    players({{10, 24}, {13, 24}});
    paint(10, 23, {"1A22"});
    paint(10, 24, {"1122"});
    redraw_all();
    cursor.y = 24;
    enter_at(12, 24);  // a corner of conquered 11,23
    // Down into the bar at column 12 selects the attack; one right is Sissi.
    headless::keys({ext(SCAN_DOWN), ext(SCAN_RIGHT), KEY_ENTER});
    expect_message("SissiHyökkäys", 500);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(square_owner(12, 24), 1);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.cursor_on_board, 1);  // the turn end put it on the base
}

// The order is too many crosses, no cross, tries, then enemy squares. Four crosses with an enemy
// square among them report the number, and an enemy square after a draw reports the tries.
TEST_F(GuerrillaTest, TheDefenceRefusesInTableOrder) {
    const Refusal cases[] = {
        {"four crosses, one of them an enemy's", {{10, 6}, {10, 7}, {10, 8}, {12, 6}}, 6, 0,
         "Enintään 3 rastia puolustuksessa"},
        {"four crosses after a draw", {{10, 6}, {10, 7}, {10, 8}, {11, 8}}, 5, 0,
         "Enintään 3 rastia puolustuksessa"},
        {"no cross", {}, 6, 0, "Ei rasteja"},
        {"no cross after a draw", {}, 5, 0, "Ei rasteja"},
        {"after a draw", {{10, 7}, {12, 6}}, 5, 0, "Kertoja vähemmän kuin 6"},
        {"an enemy square", {{10, 7}, {12, 6}}, 6, 0, "Rasteja vihollisen alueella"},
        {"a guerrilla cross", {{12, 7}}, 6, 0, "Rasteja vihollisen alueella"},
        {"a computer player is told too", {{12, 6}}, 6, 2, "Rasteja vihollisen alueella"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        refuse(c, SCAN_F4, defence);
        // Where 10,7 is a valid cross beside a bad one, it must stay unconquered too: the defence
        // takes all its crosses or none.
        EXPECT_EQ(is_conquered(10, 7), 0);
    }
}

TEST_F(GuerrillaTest, TheDefenceConquersThreeOwnSquaresLastToFirstAndPasses) {
    board();
    enter_at(10, 7);
    enter_at(10, 8);
    enter_at(11, 8);
    DelayWatch watch;
    watch.watched = {{10, 7}, {10, 8}, {11, 8}};
    // The watch starts from the script, after the crosses are placed, so that only the delays of
    // the move itself are recorded.
    headless::probe([&] { watch_delays(watch); });
    headless::key(ext(SCAN_F4));
    expect_message("Puolustus", 500);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    for (auto [x, y] : watch.watched) {
        EXPECT_EQ(square_owner(x, y), 1);
        EXPECT_EQ(is_conquered(x, y), 1);
    }
    std::vector<std::pair<int, int>> last_first = {{11, 8}, {10, 8}, {10, 7}};
    // flash_order gives the squares in the order they flashed, the reverse of the order in which
    // they were crossed.
    EXPECT_EQ(flash_order(watch), last_first);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.tries_left, 6);
    EXPECT_EQ(player[1].square_count, 0);  // own squares: no count changes hands
}

}  // namespace
