/*
 * Checks what the end of a turn can bring: the surrender of players whose base is held by another,
 * the end of the game, or a new round once no conquest is possible. Many tests queue a pass with
 * Shift+F1, the messages expected and a closing Esc or Enter, then let run_game_loop() play them;
 * others call the rule functions directly. Surrenders come first, since they renumber the slots
 * and can leave a single player or no front, which decides whether the game ends, the round
 * changes or the turn passes.
 */
#include "rules/round_change.h"

#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"
#include "tui/cp437.h"
#include "tui/helpers.h"

using namespace game_test;

namespace {

using RoundTest = GameTest;

// Slot 3 disappears and the old slot 4 moves down into it, so everything that refers to a slot
// number has to follow: names, bases, square owners, alliances and the round starter.
TEST_F(RoundTest, ASurrenderHandsEverythingOverAndRenumbersTheSlots) {
    // Player 1 holds player 3's base at 12,5.
    players({{10, 5}, {11, 5}, {12, 5}, {13, 5}});
    // Player 3 still has 12,6 and the conquered 12,7, while 12,5 with its base already belongs to
    // player 1.
    paint(10, 5, {"12A4", "..3.", "..C."});
    // A value that would show up in slot 3 afterwards if the counts did not move along with the
    // players; the old slot 4 has 0.
    player[3].square_count = 5;
    ally(2, 4);
    // The starter is the very player who disappears, which is the hard case for the renumbering.
    game.round_starter = 3;
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Pelaaja Vihreä antautuu", 2000);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.player_count, 3);
    EXPECT_STREQ(player[3].name, "Violetti");
    EXPECT_EQ(player[3].base_x, 13);
    EXPECT_EQ(player[3].colour_unconquered, 5);
    EXPECT_EQ(allied[2][3], 1);  // the old slot 4 keeps its alliance
    EXPECT_EQ(allied[3][4], 0);
    EXPECT_EQ(square_owner(13, 5), 3);
    for (auto [x, y] : {std::pair{12, 6}, std::pair{12, 7}}) {
        EXPECT_EQ(square_owner(x, y), 1);
        EXPECT_EQ(is_conquered(x, y), 0);
        EXPECT_EQ(headless::foreground_at(x, y), 4);  // the winner's dark colour
    }
    EXPECT_EQ(is_conquered(12, 5), 1);  // the base square keeps its state
    EXPECT_EQ(headless::char_at_cell(12, 5), 219);  // and is no base any more
    // Only the two squares handed over count; the base square was player 1's before the surrender.
    EXPECT_EQ(player[1].square_count, 2);
    EXPECT_EQ(player[3].square_count, 0);
    EXPECT_EQ(game.current_player, 2);
    // Player 3 began the round: the next round is begun by the new slot 3.
    EXPECT_EQ(game.round_starter, 2);
    expect_message("Kierros vaihtuu", 2000);
    change_round();
    EXPECT_EQ(game.current_player, 3);
    EXPECT_STREQ(player[game.current_player].name, "Violetti");
}

// Removing slot 2 moves player 4 down to slot 3 before its own surrender is handled, so the search
// must still find it there. Player 3 ends up in slot 2.
TEST_F(RoundTest, TwoSurrendersInOneTurnComeInSlotOrder) {
    players({{10, 5}, {11, 5}, {12, 5}, {13, 5}});
    paint(10, 5, {"1A3A"});
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Pelaaja Sininen antautuu", 2000);
    expect_message("Pelaaja Violetti antautuu", 2000);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.player_count, 2);
    EXPECT_STREQ(player[2].name, "Vihreä"_cp);
    EXPECT_EQ(square_owner(12, 5), 2);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.game_over, 0);
}

// With one owner left no conquest is possible either, but the end of the game comes before the
// round change: the round number stays 1 and no round message is expected.
TEST_F(RoundTest, TheGameEndsInTheTurnOfTheLastOpponentsSurrender) {
    players({{10, 5}, {11, 5}});
    paint(10, 5, {"1A2"});
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Pelaaja Sininen antautuu", 2000);
    turn_gap();
    headless::probe([] { EXPECT_TRUE(row_has(13, "Peli päättynyt")); });
    headless::key(KEY_ENTER);
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_EQ(game.game_over, 1);
    EXPECT_EQ(game.player_count, 1);
    EXPECT_EQ(game.current_player, 1);  // the turn does not pass
    EXPECT_EQ(game.round_number, 1);
    EXPECT_EQ(owner_count(1), 3);
    // Coming back to the game only shows the end again.
    headless::probe([] { EXPECT_TRUE(row_has(13, "Peli päättynyt")); });
    headless::pause(1);  // the message's flush would take a key typed ahead
    headless::key(KEY_ENTER);
    EXPECT_EQ(run_game_loop(), CONTROL_MENU);
    EXPECT_TRUE(headless::script_empty());
}

// Nobody has lost a base here: the game ends because all three pairs are allied, and all three
// players stay in it.
TEST_F(RoundTest, PlayersMadeAlliesEndTheGameAtTheNextTurnEndWhoeverMoves) {
    players({{10, 5}, {11, 5}, {12, 5}});
    paint(10, 5, {"123"});
    ally(1, 2);
    ally(1, 3);
    ally(2, 3);
    // Player 2 moves, to show that the test for the end does not depend on player 1 or on the last
    // slot.
    game.current_player = 2;
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));
    turn_gap();
    headless::probe([] { EXPECT_TRUE(row_has(13, "Peli päättynyt")); });
    headless::key(KEY_ENTER);
    run_game_loop();
    EXPECT_EQ(game.game_over, 1);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.player_count, 3);
}

TEST_F(RoundTest, AllAlliedHoldsForEveryPairOfActivePlayers) {
    players({{10, 5}, {11, 5}, {12, 5}});
    EXPECT_EQ(all_allied(), 0);
    ally(1, 2);
    ally(2, 3);
    // Alliances are not passed on: 1 with 2 and 2 with 3 do not make 1 and 3 allies.
    EXPECT_EQ(all_allied(), 0);
    ally(1, 3);
    EXPECT_EQ(all_allied(), 1);
    allied[1][4] = 0;  // an inactive slot does not matter
    // One player forms no pair, so the cleared alliance with slot 2 no longer matters; the same
    // holds for no players at all.
    game.player_count = 1;
    allied[1][2] = 0;
    EXPECT_EQ(all_allied(), 1);
    game.player_count = 0;
    EXPECT_EQ(all_allied(), 1);
}

TEST_F(RoundTest, AConquestIsPossibleWhileAnUnconqueredSquareTouchesANonAlly) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;  // from 10,5
        int ally_1_2;
        // Zero in x means that no square gets a pocket mark.
        int pocket_at_x, pocket_at_y;
        // The result of no_conquest_possible(), so 0 means that a conquest can still be made.
        int expected;
    } cases[] = {
        {"an enemy in a main direction", {"12"}, 0, 0, 0, 0},
        {"an enemy only at a corner", {"1.", ".B"}, 0, 0, 0, 0},
        {"a conquered enemy beside an unconquered square", {"1B"}, 0, 0, 0, 0},
        {"conquered squares only, side by side", {"AB"}, 0, 0, 0, 1},
        {"only an ally", {"12"}, 1, 0, 0, 1},
        {"only water and the own", {"11.", "...", "..2"}, 0, 0, 0, 1},
        {"an enemy still in a pocket", {"1B"}, 0, 11, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_program_state();
        headless::start();
        // The bases stand conquered and two rows apart, away from the rows under test, so they
        // cannot affect the result.
        players({{30, 20}, {30, 22}});
        paint(30, 20, {"A"});
        paint(30, 22, {"B"});
        paint(10, 5, c.rows);
        if (c.ally_1_2) ally(1, 2);
        // A marked square is left out of the search. The same "1B" that gives 0 without the mark
        // gives 1 with it, since the 1 then has no enemy beside it.
        if (c.pocket_at_x) set_pocket_mark(c.pocket_at_x, c.pocket_at_y);
        EXPECT_EQ(no_conquest_possible(), c.expected);
    }
}

TEST_F(RoundTest, ARoundChangeMakesEverySquareUnconqueredAndTheNextStarterMoves) {
    // Every unconquered square touches only its own side or water.
    players({{10, 5}, {14, 5}});
    // The unconquered squares 10,6 and 14,6 touch only their own conquered land and water, so the
    // pass ends the round.
    paint(10, 5, {"AA.BB", "1...2"});
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Kierros vaihtuu", 2000);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.round_number, 2);
    EXPECT_EQ(game.round_starter, 2);
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.conquest_this_round, 0);
    EXPECT_TRUE(row_has(1, "Kierros: 2"));
    for (int x : {10, 11, 13, 14}) EXPECT_EQ(is_conquered(x, 5), 0);
    // 254 marks a base and 219 is the full block of an ordinary square; the colour has gone back
    // to the one for unconquered land.
    EXPECT_EQ(headless::char_at_cell(10, 5), 254);
    EXPECT_EQ(headless::foreground_at(10, 5), 4);
    EXPECT_EQ(headless::char_at_cell(11, 5), 219);
    EXPECT_EQ(headless::foreground_at(11, 5), 4);
    EXPECT_EQ(headless::foreground_at(13, 5), 1);
    // The sparkled water is water again.
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            if (square_owner(x, y) == 0) {
                EXPECT_EQ(headless::char_at_cell(x, y), 176);
                EXPECT_EQ(headless::foreground_at(x, y), 3);
                EXPECT_EQ(board[x][y].marks, 0);
            }
}

// The next starter is the slot after the last starter, wrapping to 1 after the last player. With 3
// players, starter 1 and mover 3 the next is 2, not 1 as it would be counted from the mover.
TEST_F(RoundTest, TheRoundStartersTakeTurnsWhoeverMovedLast) {
    struct Case {
        int players, starter, mover, next;
    } cases[] = {{2, 1, 1, 2}, {2, 2, 1, 1}, {3, 1, 3, 2}, {3, 3, 1, 1}, {4, 4, 2, 1}, {4, 2, 2, 3}};
    for (const Case& c : cases) {
        reset_program_state();
        headless::start();
        std::vector<Base> bases;
        for (int p = 1; p <= c.players; ++p) bases.push_back({5 * p, 5});
        players(bases);
        for (int p = 1; p <= c.players; ++p) {
            // paint takes C strings, so the player's digit needs a terminating zero.
            const char square[2] = {static_cast<char>('0' + p), 0};
            paint(5 * p, 5, {square});
        }
        game.round_starter = static_cast<int16_t>(c.starter);
        game.current_player = static_cast<int16_t>(c.mover);
        expect_message("Kierros vaihtuu", 2000);
        change_round();
        EXPECT_EQ(game.round_starter, c.next);
        EXPECT_EQ(game.current_player, c.next);
        EXPECT_EQ(game.round_number, 2);
    }
}

// 32766 still goes up to 32767, the highest value of an int16_t, and there the counter stays while
// rounds go on changing.
TEST_F(RoundTest, TheRoundCounterStopsAtTheLastRoundItsSixteenBitsHoldNeverWrapping) {
    struct Case {
        int before, after;
        const char* shown;
    } cases[] = {
        {9999, 10000, "  Kierros: 10000Kerrat: "},
        {32766, 32767, "  Kierros: 32767Kerrat: "},
        {32767, 32767, "  Kierros: 32767Kerrat: "},
    };
    for (const Case& c : cases) {
        int before = c.before;
        reset_program_state();
        headless::start();
        players({{5, 5}, {10, 5}});
        paint(5, 5, {"1....2"});
        game.round_number = static_cast<int16_t>(before);
        expect_message("Kierros vaihtuu", 2000);
        change_round();
        EXPECT_EQ(game.round_number, c.after) << before;
        draw_status_panel();
        EXPECT_EQ(headless::row_text(1, 1, 24), c.shown) << before;
    }
}

// The reset recolours what is on the screen instead of drawing the squares anew, so a base sign, a
// plain block and a foreign character all survive it.
TEST_F(RoundTest, ResettingTheRoundKeepsEachSquaresLookInTheDarkColour) {
    players({{10, 5}, {20, 5}});
    paint(10, 5, {"AAA"});
    paint(20, 5, {"2"});
    redraw_all();
    draw_square(12, 5, 'X');
    set_ai_tag(11, 5, 1, 0);
    set_ai_tag(11, 5, 2, 0);
    reset_round_squares();
    EXPECT_EQ(headless::char_at_cell(10, 5), 254);
    EXPECT_EQ(headless::char_at_cell(11, 5), 219);
    EXPECT_EQ(headless::char_at_cell(12, 5), 'X');
    EXPECT_EQ(headless::foreground_at(11, 5), 4);
    // The X does not fill its cell, so the square's colour shows in the background there, while a
    // full block shows it in the foreground.
    EXPECT_EQ(headless::background_at(12, 5), 4);
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(is_conquered(x, 5), 0);
    // Tags are kept per player, and a square that changes state puts the tags of both out of date.
    EXPECT_EQ(get_ai_tag(11, 5, 1), AI_TAG_STALE);
    EXPECT_EQ(get_ai_tag(11, 5, 2), AI_TAG_STALE);
}

TEST_F(RoundTest, ASurrenderFlashesTheLosersSquaresOneByOneFasterAndFaster) {
    // Player 1 holds player 2's base at 11,5; player 3 borders the land
    // that changes hands, so the turn simply passes afterwards.
    players({{10, 5}, {11, 5}, {13, 5}});
    paint(10, 5, {"1A23", ".22"});
    redraw_all();
    DelayWatch watch;
    watch.watched = {{12, 5}, {11, 6}, {12, 6}};
    headless::probe([&] { watch_delays(watch); });
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Pelaaja Sininen antautuu", 2000);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    // Row by row, each square 25 phases, the delay shrinking per square.
    const std::vector<std::pair<int, int>> row_order = {{12, 5}, {11, 6}, {12, 6}};
    EXPECT_EQ(flash_order(watch), row_order);
    ASSERT_EQ(watch.samples.size(), 75u);
    // Each delay is three quarters of the one before, rounded down: 50, then 37 from 37.5, then 27
    // from 27.75.
    const int delays[] = {50, 37, 27};
    for (int k = 0; k < 3; ++k)
        for (int phase = 0; phase < 25; ++phase) EXPECT_EQ(watch.samples[k * 25 + phase].ms, delays[k]);
    for (auto [x, y] : row_order) {
        EXPECT_EQ(square_owner(x, y), 1);
        EXPECT_EQ(headless::foreground_at(x, y), 4);
    }
    EXPECT_EQ(game.player_count, 2);
    EXPECT_EQ(game.current_player, 2);  // the old slot 3 moves next
}

// The message is lost but not the rule behind it: the error window appears, the land still changes
// hands and the turn end carries on.
TEST_F(RoundTest, AMessageThatCannotBeComposedIsLeftOutAndTheTurnEndGoesOn) {
    struct Case {
        const char* what;
        int successes;  // allocations of the turn end before the message's
        int pocket;     // 0: player 2 surrenders; 1: player 3 has a pocket
    } cases[] = {
        {"the surrender message", 0, 0},
        {"the cut-off message, after the turn-change window", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_program_state();
        headless::start();
        if (c.pocket) {
            // The bases lie apart in both boards, so once the land has changed hands no
            // unconquered square touches an enemy and the round change must follow.
            players({{10, 5}, {20, 5}, {30, 5}});
            paint(10, 5, {"1"});
            paint(20, 5, {"2"});
            paint(30, 5, {"3"});
            // 25,8 is cut off from player 3's base at 30,5 and has only player 1's squares around
            // it, so player 1 is its one possible heir.
            paint(24, 8, {"A3A"});
        } else {
            players({{10, 5}, {11, 5}, {30, 5}});
            paint(10, 5, {"1A", ".2"});
            paint(30, 5, {"3"});
        }
        redraw_all();
        // Lets the given number of allocations succeed and then fails one. It is set after the
        // drawing above, so that the count begins with the turn end: with 1, the turn-change
        // window gets its memory and the message does not.
        fail_allocation_after(c.successes, 1);
        headless::key(ext(SCAN_SHIFT_F1));
        expect_error("Muistinvaraus poskellaan.");
        // The next window is the round change: no message in between.
        expect_message("Kierros vaihtuu", 2000);
        turn_gap();
        headless::key(KEY_ESC);
        run_game_loop();
        // An empty script shows that every window expected did appear and that the Esc was
        // reached.
        EXPECT_TRUE(headless::script_empty());
        EXPECT_EQ(game.round_number, 2);
        if (c.pocket) {
            EXPECT_EQ(square_owner(25, 8), 1);
            EXPECT_EQ(game.player_count, 3);
        } else {
            EXPECT_EQ(square_owner(11, 6), 1);
            EXPECT_EQ(game.player_count, 2);
            EXPECT_STREQ(player[2].name, "Vihreä"_cp);
        }
    }
}

}  // namespace
