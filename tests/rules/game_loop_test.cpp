#include "rules/game_loop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "maps/map_file.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tui/random.h"

using namespace game_test;

namespace {

class GameLoopTest : public GameTest {
protected:
    void two_players() {
        players({{10, 18}, {20, 18}});
        paint(10, 18, {"11111111112"});
        redraw_all();
    }
};

TEST_F(GameLoopTest, AKeyWithoutAMeaningSoundsTheSirenAndFlushesTheKeyboard) {
    for (int key : {static_cast<int>('a'), KEY_SPACE, ext(SCAN_PGUP), ext(SCAN_F10 - 1)}) {
        reset_program_state();
        headless::start();
        headless::record_tones();
        two_players();
        headless::keys({key, ext(SCAN_RIGHT)});  // the Right is typed ahead and flushed
        headless::pause(1000);
        headless::key(KEY_ESC);
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        EXPECT_EQ(game.cursor_x, 10) << "key " << key;
        bool rising_start = false, rising_top = false;
        for (const ToneEvent& t : headless::tones()) {
            rising_start = rising_start || t.hz == 250;
            rising_top = rising_top || t.hz == 498;
        }
        EXPECT_TRUE(rising_start && rising_top) << "key " << key;
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(game.cross_count, 0);
    }
}

TEST_F(GameLoopTest, LeavingWithF10OrEscKeepsTheGameAsItWas) {
    for (int leave : {ext(SCAN_F10), KEY_ESC}) {
        reset_program_state();
        headless::start();
        two_players();
        headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_RIGHT), KEY_ENTER, leave});
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        EXPECT_EQ(game.cross_count, 2);
        // Back in the game: the crosses are still there and Enter on one
        // removes it.
        headless::keys({ext(SCAN_RIGHT), KEY_ENTER, KEY_ESC});
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        EXPECT_EQ(game.cross_count, 1);
        EXPECT_EQ(crosses[1].x, 12);
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(game.tries_left, 6);
    }
}

TEST_F(GameLoopTest, ShiftF1PassesAndKeysTypedDuringTheTurnChangeAreDropped) {
    two_players();
    headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_SHIFT_F1), ext(SCAN_LEFT)});
    turn_gap();
    headless::probe([] {
        EXPECT_EQ(game.current_player, 2);
        EXPECT_EQ(game.cursor_x, 20);  // at the new player's base, the Left dropped
        EXPECT_EQ(game.cross_count, 0);
        EXPECT_EQ(headless::char_at_cell(11, 18), 219);
        EXPECT_TRUE(row_has(2, "Sininen"));
        EXPECT_EQ(headless::background_at(1, 1), 1);  // the panel in the new player's colour
    });
    headless::keys({ext(SCAN_SHIFT_F1)});
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.current_player, 1);  // after the last slot comes the first
    EXPECT_EQ(game.round_number, 1);
}

TEST_F(GameLoopTest, AGameThatPassesTheRoundLimitLeavesTheLoopUnfinished) {
    // Islands apart: every pass ends a round.
    players({{10, 18}, {30, 18}});
    paint(10, 18, {"11"});
    paint(29, 18, {"22"});
    redraw_all();
    set_round_limit(2);
    for (int i = 0; i < 3; ++i) {
        headless::key(ext(SCAN_SHIFT_F1));
        turn_gap();
    }
    headless::key(KEY_ESC);
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_EQ(game.round_number, 3);  // left as the third round began
    EXPECT_EQ(game.game_over, 0);
    EXPECT_FALSE(headless::script_empty());
}

TEST_F(GameLoopTest, TheCursorHoleIsClosedBeforeEveryKeyIsHandled) {
    two_players();
    headless::keys({ext(SCAN_RIGHT), ext(SCAN_RIGHT), KEY_ESC});
    run_game_loop();
    for (int x = 10; x <= 12; ++x) EXPECT_NE(headless::char_at_cell(x, 18), ' ') << x;
    EXPECT_EQ(game.cursor_shown, 0);
}

TEST_F(GameLoopTest, EnterInTheMoveBarStartsTheSelectedMove) {
    struct Case {
        const char* what;
        int key_in_bar;       // from " Hyökkäys ", where Down at column 11 lands
        const char* first;    // the first window of the move
        int turn_passes;
    } cases[] = {
        {"attack", 0, "Rasteja puuttuu. Paina F1 jos OK", 0},
        {"guerrilla attack", ext(SCAN_RIGHT), "SissiHyökkäys", 1},
        {"defence", ext(SCAN_LEFT), "Puolustus", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_program_state();
        headless::start();
        players({{10, 24}, {13, 24}});
        paint(10, 24, {"1122"});
        redraw_all();
        headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_DOWN)});
        if (c.key_in_bar) headless::key(c.key_in_bar);
        headless::key(KEY_ENTER);
        if (c.turn_passes) {
            expect_message(c.first, 500);
            turn_gap();
        } else {
            headless::probe([&] { EXPECT_TRUE(row_has(13, c.first)); });
            headless::key(KEY_ESC);  // declines the attack
        }
        headless::key(KEY_ESC);
        run_game_loop();
        EXPECT_EQ(is_conquered(11, 24), c.turn_passes);
        EXPECT_EQ(game.current_player, c.turn_passes ? 2 : 1);
        EXPECT_EQ(game.tries_left, 6);
        EXPECT_EQ(game.cursor_on_board, c.turn_passes);
    }
}

// Two humans play a whole game from a key script and a fixed seed:
//   x: 10 11 12 13 14
//   5:  .  .  2  .  .
//   6:  1  1  2  2  2      bases: player 1 at 10,6, player 2 at 14,6
// Both defend their front (a round change follows), player 1 advances by
// a defence and two guerrilla attacks (the last cuts off 12,5), then
// attacks player 2's base until a draw takes it.
TEST_F(GameLoopTest, TwoHumansPlayAWholeGameToItsEnd) {
    players({{10, 6}, {14, 6}});
    paint(10, 5, {"..2..", "11222"});
    redraw_all();
    seed_random(26);  // the draws replay the same on every run
    ScriptCursor cursor{10, 6};
    auto go = [&](int x, int y) { cursor.go(x, y); };
    // A new turn puts the cursor on the mover's base.
    auto new_turn_at = [&](int x, int y) { cursor = {x, y}; };

    // Round 1. Player 1 defends 11,6.
    go(11, 6);
    headless::keys({KEY_ENTER, ext(SCAN_F4)});
    expect_message("Puolustus", 500);
    turn_gap();
    // Player 2 defends 12,6 and 12,5; no conquest is possible any more.
    new_turn_at(14, 6);
    go(12, 6);
    headless::key(KEY_ENTER);
    go(12, 5);
    headless::keys({KEY_ENTER, ext(SCAN_F4)});
    expect_message("Puolustus", 500);
    expect_message("Kierros vaihtuu", 2000);
    turn_gap();
    headless::probe([] {
        EXPECT_EQ(game.round_number, 2);
        EXPECT_EQ(game.current_player, 2);  // the next starter
        EXPECT_EQ(is_conquered(11, 6), 0);
        EXPECT_EQ(is_conquered(12, 5), 0);
    });
    // Round 2. Player 2 passes; player 1 defends 11,6 again.
    headless::key(ext(SCAN_SHIFT_F1));
    turn_gap();
    new_turn_at(10, 6);
    go(11, 6);
    headless::keys({KEY_ENTER, ext(SCAN_F4)});
    expect_message("Puolustus", 500);
    turn_gap();
    headless::key(ext(SCAN_SHIFT_F1));
    turn_gap();
    // Player 1 takes 12,6 and then 13,6 by guerrilla attacks; the second
    // cuts 12,5 off from player 2's base and it goes to player 1.
    new_turn_at(10, 6);
    go(12, 6);
    headless::keys({KEY_ENTER, ext(SCAN_F3)});
    expect_message("SissiHyökkäys", 500);
    turn_gap();
    headless::key(ext(SCAN_SHIFT_F1));
    turn_gap();
    new_turn_at(10, 6);
    go(13, 6);
    headless::keys({KEY_ENTER, ext(SCAN_F3)});
    expect_message("SissiHyökkäys", 500);
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    turn_gap();
    headless::probe([] {
        EXPECT_EQ(square_owner(12, 5), 1);
        EXPECT_EQ(is_conquered(12, 5), 0);
        EXPECT_EQ(owner_count(2), 1);
        EXPECT_EQ(game.current_player, 2);
    });
    headless::key(ext(SCAN_SHIFT_F1));
    turn_gap();
    // Player 1 attacks the base, six draws a turn, until one hits; player
    // 2 passes in between. Each draw is F1 and F1 again for the question
    // about missing crosses.
    bool end_seen = false;
    int attack_turns = 0;
    for (int turn = 0; turn < 40; ++turn) {
        headless::probe([&] {
            ++attack_turns;
            EXPECT_EQ(game.current_player, 1);
        });
        new_turn_at(10, 6);
        go(14, 6);
        headless::key(KEY_ENTER);
        for (int draw = 0; draw < 6; ++draw) headless::keys({ext(SCAN_F1), ext(SCAN_F1)});
        turn_gap();
        // Either player 2's turn, or the end of the game on the screen.
        headless::probe([&] {
            if (game.game_over)
                end_seen = row_has(13, "Peli päättynyt");
            else
                EXPECT_EQ(game.current_player, 2);
        });
        headless::key(ext(SCAN_SHIFT_F1));
        turn_gap();
    }
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_TRUE(end_seen);
    EXPECT_EQ(game.game_over, 1);
    EXPECT_EQ(game.player_count, 1);
    EXPECT_EQ(owner_count(1), 6);
    EXPECT_EQ(player[1].square_count, 4);  // 12,6 13,6 12,5 and the base
    EXPECT_EQ(game.round_number, 2);
    EXPECT_GE(attack_turns, 1);
    EXPECT_FALSE(headless::script_empty());  // the game ended before the script did
}

TEST_F(GameLoopTest, AFinishedTestGameGoesOnWithTheNextUntilTheMapIsGone) {
    ScratchFolder folder;
    two_players();
    write_file("kierto.map", map_file_bytes());
    game.test_run_active = 1;
    std::snprintf(game.test_map_name, sizeof game.test_map_name, "kierto");
    game.round_number = 3;
    game.game_over = 1;
    expect_message("Testipeli numero 2 alkaa", 3000);
    headless::probe([] {
        EXPECT_EQ(game.game_over, 0);
        EXPECT_EQ(game.round_number, 1);
    });
    headless::key(KEY_ESC);
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_EQ(game.test_games_played, 1);
    EXPECT_EQ(game.test_run_active, 1);

    ASSERT_EQ(std::remove("kierto.map"), 0);
    game.game_over = 1;
    headless::probe([] { EXPECT_TRUE(row_has(12, "Virhe:")); });
    headless::pause(1);
    headless::key(KEY_ENTER);
    headless::probe([] { EXPECT_TRUE(row_has(13, "Peli päättynyt")); });
    headless::pause(1);
    headless::key(KEY_ENTER);
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(game.test_run_active, 0);
    EXPECT_EQ(game.test_games_played, 2);
    EXPECT_EQ(game.game_over, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));  // nothing left behind
}

}  // namespace
