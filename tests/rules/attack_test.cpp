/*
 * Tests drawing lots for the placed crosses and conquering the squares they stand on. The first
 * group calls draw_lot directly with a fixed seed and compares the sequence or the frequencies
 * with what a human or a computer of a given strength should get. The second group queues keys and
 * probes first and then runs the game loop, which consumes them in order, so each probe sees the
 * state between two keys. The last group calls transfer_square directly for counts, flags and the
 * flashing.
 */
#include "rules/attack.h"

#include <cmath>

#include "rules/crosses.h"
#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"
#include "tui/random.h"

using namespace game_test;

namespace {

class AttackTest : public GameTest {
protected:
    // Player 1 (base 10,18) has six unconquered squares in row 18 that it
    // may cross; player 2's base touches them at 17,18.
    void row_board() {
        // Bases first, then the row of owners starting at column 10: columns 10 to 16 go to player
        // 1 and 17 to player 2. The redraw brings the screen in line, since tests read it back.
        players({{10, 18}, {17, 18}});
        paint(10, 18, {"11111112"});
        redraw_all();
    }
    static void put_crosses(int n) {
        // Crosses count from 1, so cross i stands at column 10 + i and six of them fill columns 11
        // to 16.
        for (int i = 1; i <= n; ++i) crosses[i] = {static_cast<int16_t>(10 + i), 18};
        game.cross_count = static_cast<int16_t>(n);
    }
};

TEST_F(AttackTest, AHumanDrawFollowsTheRandomSequenceAndMissesBeyondTheCrosses) {
    row_board();
    put_crosses(3);
    seed_random(77);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        // A human's lot is always one of six, however many crosses there are. With three placed,
        // the numbers 4, 5 and 6 become 0, a miss.
        int r = random_number() % 6 + 1;
        expected.push_back(r > 3 ? 0 : r);
    }
    // Back to the same seed, so that draw_lot must use exactly one random number per draw to stay
    // in step.
    seed_random(77);
    std::vector<int> drawn;
    for (int i = 0; i < 40; ++i) drawn.push_back(draw_lot());
    EXPECT_EQ(drawn, expected);
    // Seed 1 with six crosses: the draws of a replayed game.
    put_crosses(6);
    seed_random(1);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(draw_lot());
    // The generator's first value for seed 1 is 16838: 16838 mod 6 + 1 = 3.
    EXPECT_EQ(first, (std::vector<int>{3, 5, 4, 2, 2, 6, 1, 4, 1, 1}));
}

TEST_F(AttackTest, EachCrossOfAHumanIsHitOnceInSixDraws) {
    row_board();
    put_crosses(3);
    seed_random(4242);
    const int draws = 60000;
    int hits[7] = {};
    for (int i = 0; i < draws; ++i) ++hits[draw_lot()];
    // Expected 10000 per cross, 30000 misses; 600 is over six standard
    // deviations of a cross's count.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(hits[i], draws / 6, 600) << "cross " << i;
    // The misses have a standard deviation of about 122, so 800 is again more than six of them.
    EXPECT_NEAR(hits[0], draws / 2, 800);
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(hits[i], 0);
}

TEST_F(AttackTest, AComputerDrawsOnlyAmongItsBestRankedSquares) {
    row_board();
    // The ranking lists the crosses in reverse order of placing.
    put_crosses(3);
    // The ranking counts from 0 and the crosses from 1: rank 1 is crosses[3] and rank 3 is
    // crosses[1]. Reversing them shows whether the draw returns the cross number or the rank.
    for (int r = 0; r < 3; ++r) computer_draw_order[r] = crosses[3 - r];
    struct Case {
        int strength;
        int can_miss;
        int best_only;
    } cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 1}};
    for (const Case& c : cases) {
        player[1].player_type = static_cast<int16_t>(c.strength);
        seed_random(9);
        int hits[4] = {};
        for (int i = 0; i < 6000; ++i) ++hits[draw_lot()];
        // Strength 3 draws among ranks 1 to 4 and rank 4 has no cross, so it can miss; strength 4
        // draws among ranks 1 to 3, which all have one.
        EXPECT_EQ(hits[0] > 0, c.can_miss != 0) << "strength " << c.strength;
        if (c.best_only) {
            EXPECT_EQ(hits[3], 6000);
        } else {
            // Ranks 1..3 are the crosses 3, 2, 1; a strength draws ranks
            // 1..7 - strength alike.
            for (int i = 1; i <= 3; ++i) {
                int rank = 4 - i;
                // For strength 5 the range is 7 - 5 = 2 ranks, so crosses 3 and 2 get about 3000
                // hits each and cross 1 none.
                int expected = rank <= 7 - c.strength ? 6000 / (7 - c.strength) : 0;
                EXPECT_NEAR(hits[i], expected, 400) << "strength " << c.strength << " cross " << i;
            }
        }
    }
}

TEST_F(AttackTest, AStrengthOneComputerWithThreeCrossesMissesHalfTheTime) {
    row_board();
    put_crosses(3);
    for (int r = 0; r < 3; ++r) computer_draw_order[r] = crosses[r + 1];
    player[1].player_type = 1;
    seed_random(31);
    int misses = 0;
    for (int i = 0; i < 20000; ++i) misses += draw_lot() == 0;
    // Strength 1 draws among six ranks and only three hold a cross, so half of the 20000 draws
    // miss.
    EXPECT_NEAR(misses, 10000, 600);
}

TEST_F(AttackTest, ARankingThatMissesTheCrossesIsReportedAndTheSlotTaken) {
    row_board();
    put_crosses(2);
    // Strength 6 draws rank 1 only, so this entry is certain to be used. It matches neither cross,
    // and the draw falls back to cross 1 after the message.
    computer_draw_order[0] = {3, 5};  // no cross there
    player[1].player_type = 6;
    expect_error("Kovopelin arvottua rastia ei löydy.");
    EXPECT_EQ(draw_lot(), 1);
}

TEST_F(AttackTest, ATypeOutsideTheStrengthsNeitherDividesByZeroNorLeavesTheRanking) {
    row_board();
    put_crosses(6);
    for (int r = 0; r < 6; ++r) computer_draw_order[r] = crosses[r + 1];
    // The range 7 - type becomes 0 for 7 and negative for the others; 32767 is the largest value
    // the field can hold.
    for (int type : {7, 8, 100, 32767}) {
        player[1].player_type = static_cast<int16_t>(type);
        expect_error("Rnd arvontarutiinissa ???");
        int r = draw_lot();
        EXPECT_GE(r, 0) << "type " << type;
        EXPECT_LE(r, 6) << "type " << type;
    }
    // Here 7 - type grows instead: -1 gives 8 ranks, more than there can be crosses. Repeated
    // draws are needed because a single one could stay in range by chance.
    for (int type : {-1, -32768}) {
        player[1].player_type = static_cast<int16_t>(type);
        for (int i = 0; i < 50; ++i) {
            int r = draw_lot();
            EXPECT_GE(r, 0);
            EXPECT_LE(r, 6);
        }
    }
}

TEST_F(AttackTest, DecliningTheMissingCrossesQuestionChangesNothing) {
    row_board();
    headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_F1)});
    headless::probe([] { EXPECT_TRUE(row_has(13, "Rasteja puuttuu. Paina F1 jos OK")); });
    // The first Esc declines the question and the second leaves the game loop.
    headless::keys({KEY_ESC, KEY_ESC});
    run_game_loop();
    EXPECT_EQ(game.tries_left, 6);
    EXPECT_EQ(game.cross_count, 1);
    EXPECT_EQ(headless::char_at_cell(11, 18), 'X');
}

TEST_F(AttackTest, AHitConquersTheCrossAndAMissSoundsTwoTones) {
    headless::record_tones();
    row_board();
    // The seed is picked to give 1 and then 4. With one cross on the board 1 hits it and 4 is
    // beyond the count, a miss.
    seed_random(seed_for_draws({1, 4}));
    // The first F1 brings up the question about missing crosses and the second confirms it.
    headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_F1), ext(SCAN_F1)});
    headless::probe([] {
        EXPECT_EQ(square_owner(11, 18), 1);
        EXPECT_EQ(is_conquered(11, 18), 1);
        EXPECT_EQ(game.cross_count, 0);
        EXPECT_EQ(game.tries_left, 5);
        EXPECT_TRUE(row_has(1, "Kerrat: 5"));
        // Drops the tones of the hit, so that the next probe hears only those of the miss.
        headless::clear_tones();
    });
    headless::keys({ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_F1), ext(SCAN_F1)});
    headless::probe([] {
        EXPECT_EQ(game.tries_left, 4);
        EXPECT_EQ(game.cross_count, 1);  // a miss leaves the cross
        bool low = false, high = false;
        for (const ToneEvent& t : headless::tones()) {
            low = low || t.hz == 100;
            high = high || t.hz == 250;
        }
        EXPECT_TRUE(low && high);
    });
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(headless::foreground_at(11, 18), 12);  // the light colour
}

TEST_F(AttackTest, SixDrawsPassTheTurnEvenWithoutAConquest) {
    row_board();
    // With a single cross every number above 1 is a miss, so all six tries are used up without a
    // conquest.
    seed_random(seed_for_draws({6, 6, 5, 4, 3, 2}));
    headless::keys({ext(SCAN_RIGHT), KEY_ENTER});
    for (int i = 0; i < 6; ++i) headless::keys({ext(SCAN_F1), ext(SCAN_F1)});
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.tries_left, 6);
    EXPECT_EQ(game.cross_count, 0);
    EXPECT_EQ(square_owner(11, 18), 1);
    EXPECT_EQ(is_conquered(11, 18), 0);
    EXPECT_NE(headless::char_at_cell(11, 18), 'X');
    EXPECT_EQ(game.cursor_x, 17);  // at the new player's base
    // Only the first of two players has finished, so the round has not advanced yet.
    EXPECT_EQ(game.round_number, 1);
}

TEST_F(AttackTest, SixCrossesNeedNoConfirmation) {
    row_board();
    seed_random(seed_for_draws({2}));
    for (int i = 0; i < 6; ++i) headless::keys({ext(SCAN_RIGHT), KEY_ENTER});
    // One F1 is enough with six crosses, and the lot 2 takes the cross at column 12.
    headless::keys({ext(SCAN_F1), KEY_ESC});
    run_game_loop();
    EXPECT_EQ(game.tries_left, 5);
    EXPECT_EQ(is_conquered(12, 18), 1);
    EXPECT_EQ(game.cross_count, 5);
}

TEST_F(AttackTest, TransferSquareKeepsTheCountsAndFlashesTheSquare) {
    players({{10, 6}, {20, 6}});
    paint(10, 6, {"1"});
    paint(20, 6, {"22"});
    // The counts are set apart from the painted land on purpose: a transfer only adds one and
    // takes one away, and may go further below zero.
    player[1].square_count = 3;
    player[2].square_count = -1;
    redraw_all();
    DelayWatch watch;
    watch.watched = {{21, 6}};
    // The watch has to be in place before the transfer, as it takes its samples during the delays.
    watch_delays(watch);
    transfer_square(21, 6, 1, 25, 1);
    EXPECT_EQ(player[1].square_count, 4);
    EXPECT_EQ(player[2].square_count, -2);
    EXPECT_EQ(square_owner(21, 6), 1);
    EXPECT_EQ(is_conquered(21, 6), 1);
    EXPECT_EQ(game.conquest_this_round, 1);
    ASSERT_EQ(watch.samples.size(), 25u);
    for (const auto& s : watch.samples) EXPECT_EQ(s.ms, 25);
    EXPECT_EQ(headless::char_at_cell(21, 6), 219);
    EXPECT_EQ(headless::foreground_at(21, 6), 12);
    // The same owner again: the counts stay, the state follows the flag.
    transfer_square(21, 6, 1, 3, 0);
    EXPECT_EQ(player[1].square_count, 4);
    EXPECT_EQ(is_conquered(21, 6), 0);
    // A base keeps its glyph.
    transfer_square(20, 6, 1, 3, 1);
    EXPECT_EQ(headless::char_at_cell(20, 6), 254);
}

TEST_F(AttackTest, ACountAtTheEdgeOfItsFieldStaysThere) {
    players({{10, 6}, {20, 6}});
    paint(10, 6, {"1"});
    paint(20, 6, {"222"});
    // The highest and lowest values that fit in four columns, the sign included.
    player[1].square_count = 9999;
    player[2].square_count = -999;
    redraw_all();
    transfer_square(21, 6, 1, 1, 1);
    transfer_square(22, 6, 1, 1, 1);
    EXPECT_EQ(player[1].square_count, 9999);
    EXPECT_EQ(player[2].square_count, -999);
    // Each count fills its own four columns and no more.
    EXPECT_EQ(headless::row_text(2, 13, 20), "9999-999");
    EXPECT_EQ(headless::background_at(16, 2), 4);
    EXPECT_EQ(headless::background_at(17, 2), 1);
    // Coming back from the edge counts again.
    transfer_square(22, 6, 2, 1, 0);
    // Conquests held back at the limit are not remembered: after two squares taken and one
    // returned the counts are simply one step away from it.
    EXPECT_EQ(player[1].square_count, 9998);
    EXPECT_EQ(player[2].square_count, -998);
}

TEST_F(AttackTest, ConqueringABaseDoesNotEndTheTurnAtOnce) {
    players({{10, 18}, {12, 18}});
    paint(10, 18, {"1A2"});
    // A second square of player 2, so that losing the base does not take the last of its land.
    paint(12, 17, {"2"});
    redraw_all();
    seed_random(seed_for_draws({1}));
    headless::keys({ext(SCAN_RIGHT), ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_F1), ext(SCAN_F1)});
    headless::probe([] {
        EXPECT_EQ(square_owner(12, 18), 1);
        EXPECT_EQ(game.player_count, 2);
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(game.tries_left, 5);
    });
    // Passes the turn. Only then is the player without its base removed, which brings the message
    // and leaves one player, ending the game.
    headless::key(ext(SCAN_SHIFT_F1));
    expect_message("Pelaaja Sininen antautuu", 2000);
    turn_gap();
    headless::key(KEY_ENTER);  // closes "Peli päättynyt"
    run_game_loop();
    EXPECT_EQ(game.player_count, 1);
    EXPECT_EQ(game.game_over, 1);
}

}  // namespace
