#include "rules/pockets.h"

#include "computer/ai_tags.h"
#include "rules/game_loop.h"
#include "shell/program.h"
#include "tests/rules/game_fixture.h"
#include "tui/random.h"

using namespace game_test;

namespace {

class PocketTest : public GameTest {
protected:
    // Player 1 (far away, base 35,20) moves; players 2 and 3 are examined.
    void three_players() {
        players({{35, 20}, {10, 5}, {35, 22}});
        paint(35, 20, {"1"});
        paint(35, 22, {"3"});
        game.current_player = 1;
    }
    static void search() {
        clear_all_marks();
        for (int i = 1; i <= game.player_count; ++i)
            if (i != game.current_player) flood_from_base(i);
        mark_pockets();
    }
};

TEST_F(PocketTest, ASupplyLineRunsThroughOwnAlliedAndUnconqueredSquaresInEightDirections) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;  // from 10,5; player 2's base is 10,5
        int ally_2_3;
        int x, y;  // the square of player 2 in question
        int pocket;
    } cases[] = {
        {"a diagonal step between two conquered enemy squares", {"2A", "A2"}, 0, 11, 6, 0},
        {"through an enemy's unconquered square", {"212"}, 0, 12, 5, 0},
        {"through an enemy's conquered square", {"2A2"}, 0, 12, 5, 1},
        {"through an ally's conquered squares", {"2CC2"}, 1, 13, 5, 0},
        {"through a non-ally's conquered squares", {"2CC2"}, 0, 13, 5, 1},
        {"across water", {"2.2"}, 0, 12, 5, 1},
        {"own conquered squares carry it", {"2BBB2"}, 0, 14, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_program_state();
        headless::start();
        three_players();
        paint(10, 5, c.rows);
        if (c.ally_2_3) ally(2, 3);
        search();
        EXPECT_EQ(has_pocket_mark(c.x, c.y), c.pocket);
        EXPECT_EQ(game.pocket_flag[2], c.pocket);
        EXPECT_EQ(has_pocket_mark(10, 5), 0);  // the base is always reached
        EXPECT_EQ(game.pocket_flag[1], 0);     // the mover is not examined
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
                EXPECT_EQ(board[x][y].marks & 0x0F, 0) << "reach marks left at " << x << "," << y;
    }
}

TEST_F(PocketTest, TheMoversOwnCutOffLandWaitsForTheNextTurnEnd) {
    players({{10, 5}, {11, 5}});
    paint(10, 5, {"1B1"});  // 12,5 is cut off from player 1's base
    redraw_all();
    headless::key(ext(SCAN_SHIFT_F1));  // player 1 passes
    turn_gap();
    headless::probe([] {
        EXPECT_EQ(game.current_player, 2);
        EXPECT_EQ(square_owner(12, 5), 1);
    });
    headless::key(ext(SCAN_SHIFT_F1));  // player 2 passes
    expect_message("Pelaajan Punainen alueita kepussa.", 2000);
    turn_gap();
    headless::key(KEY_ESC);
    run_game_loop();
    EXPECT_EQ(square_owner(12, 5), 2);
    EXPECT_EQ(is_conquered(12, 5), 0);
    EXPECT_EQ(player[2].square_count, 1);
    EXPECT_EQ(player[1].square_count, -1);
    EXPECT_EQ(game.current_player, 1);
    EXPECT_EQ(has_pocket_mark(12, 5), 0);
}

TEST_F(PocketTest, TheHeirIsTheHighestScoreMainNeighboursCountingTwice) {
    three_players();
    // 11,6 is player 2's pocketed square: two main neighbours of player 1
    // (score 4) against three diagonal ones of player 3 (score 3).
    paint(10, 5, {"C1C", "12.", "C.."});
    set_pocket_mark(11, 6);
    EXPECT_EQ(pocket_heir(11, 6), 1);
    // A fourth diagonal makes it a tie that either side wins alike.
    paint(12, 7, {"C"});
    seed_random(5);
    int won[4] = {};
    for (int i = 0; i < 3000; ++i) ++won[pocket_heir(11, 6)];
    EXPECT_NEAR(won[1], 1500, 200);
    EXPECT_NEAR(won[3], 1500, 200);
    EXPECT_EQ(won[2], 0);
    // Marked neighbours do not count: player 1 is left with one.
    set_pocket_mark(11, 5);
    EXPECT_EQ(pocket_heir(11, 6), 3);
    // Nobody around: no heir.
    clear_all_marks();
    EXPECT_EQ(pocket_heir(30, 8), 0);
}

TEST_F(PocketTest, PickHighestTakesTheSingleHighestAndDrawsAmongEqualOnes) {
    struct Case {
        int16_t values[5];
        int expected;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 0}, {{0, 1, 5, 2, 0}, 2}, {{0, 0, 0, 0, 7}, 4}, {{0, 9, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(pick_highest(c.values, 1, 4), c.expected);
    int16_t tie[5] = {0, 3, 0, 3, 3};
    seed_random(11);
    int won[5] = {};
    for (int i = 0; i < 3000; ++i) ++won[pick_highest(tie, 1, 4)];
    for (int i : {1, 3, 4}) EXPECT_NEAR(won[i], 1000, 200) << "index " << i;
    EXPECT_EQ(won[2], 0);
    EXPECT_EQ(won[0], 0);
}

TEST_F(PocketTest, APocketIsDividedRingByRingWithAShrinkingFlash) {
    players({{19, 16}, {5, 5}});
    paint(5, 5, {"2"});
    // A 5 x 5 pocket of player 2 (some of it conquered) inside a ring of
    // player 1's conquered land.
    paint(19, 16, {"AAAAAAA", "A22B22A", "A2B2B2A", "A22222A", "AB222BA", "A22222A", "AAAAAAA"});
    redraw_all();
    game.current_player = 1;
    for (int x = 20; x <= 24; ++x)
        for (int y = 17; y <= 21; ++y) set_ai_tag(x, y, 1, 0);
    DelayWatch watch;
    for (int x = 20; x <= 24; ++x)
        for (int y = 17; y <= 21; ++y) watch.watched.push_back({x, y});
    watch_delays(watch);
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    change_turn();
    for (auto [x, y] : watch.watched) {
        EXPECT_EQ(square_owner(x, y), 1) << x << "," << y;
        EXPECT_EQ(is_conquered(x, y), 0) << x << "," << y;
        // Marked stale by the division, classified again at its end.
        EXPECT_EQ(get_ai_tag(x, y, 1), compute_ai_tag(x, y, 1));
        EXPECT_NE(get_ai_tag(x, y, 1), AI_TAG_STALE);
        EXPECT_EQ(board[x][y].marks, 0);
        EXPECT_EQ(headless::char_at_cell(x, y), 219);
    }
    EXPECT_EQ(player[1].square_count, 25);
    EXPECT_EQ(player[2].square_count, -25);
    // Outer ring first (16 squares), then the middle one (8), the centre last.
    auto ring = [](std::pair<int, int> at) {
        int d = std::min(std::min(at.first - 20, 24 - at.first), std::min(at.second - 17, 21 - at.second));
        return d;
    };
    auto order = flash_order(watch);
    ASSERT_EQ(order.size(), 25u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(ring(order[i]), i < 16 ? 0 : i < 24 ? 1 : 2) << i;
    // 25 phases per square; the delay shrinks by a quarter per square, to 3.
    ASSERT_EQ(watch.samples.size(), 25u * 25u);
    const int delays[] = {50, 37, 27, 20, 15, 11, 8, 6, 4, 3, 3, 3};
    for (int k = 0; k < 25; ++k) {
        int expected = k < 12 ? delays[k] : 3;
        for (int phase = 0; phase < 25; ++phase) EXPECT_EQ(watch.samples[k * 25 + phase].ms, expected);
    }
    EXPECT_EQ(game.pocket_flag[2], 0);
}

TEST_F(PocketTest, AnIslandIsNamedTwiceThenReportedAndStaysItsOwners) {
    three_players();
    paint(10, 5, {"2"});
    paint(20, 8, {"B2"});  // no base, only water around
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    expect_error("Kartassa irrallisia saaria");
    change_turn();
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(square_owner(20, 8), 2);
    EXPECT_EQ(is_conquered(20, 8), 1);
    EXPECT_EQ(has_pocket_mark(20, 8), 1);  // until the next turn end
    EXPECT_EQ(has_pocket_mark(21, 8), 1);
    EXPECT_EQ(player[2].square_count, 0);
}

TEST_F(PocketTest, TwoPlayersWithIslandsDoNotMakeTheTurnChangeHang) {
    three_players();
    paint(10, 5, {"2"});
    paint(20, 8, {"2"});
    paint(25, 8, {"33"});
    for (int pass = 0; pass < 2; ++pass) {
        expect_message("Pelaajan Sininen alueita kepussa.", 2000);
        expect_message("Pelaajan Vihreä alueita kepussa.", 2000);
    }
    expect_error("Kartassa irrallisia saaria");
    change_turn();
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(square_owner(20, 8), 2);
    EXPECT_EQ(square_owner(25, 8), 3);
}

TEST_F(PocketTest, AnIslandBesidePocketsThatCanBeDividedEndsAfterThoseAreDivided) {
    three_players();
    paint(10, 5, {"2"});
    paint(20, 8, {"2"});            // an island of player 2
    paint(25, 8, {"A3A"});          // a pocket of player 3 between player 1's squares
    // The first pass divides player 3's pocket; player 2's island fails in
    // that pass and in the two that follow it.
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    expect_message("Pelaajan Vihreä alueita kepussa.", 2000);
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    expect_message("Pelaajan Sininen alueita kepussa.", 2000);
    expect_error("Kartassa irrallisia saaria");
    change_turn();
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(square_owner(26, 8), 1);
    EXPECT_EQ(square_owner(20, 8), 2);
}

TEST_F(PocketTest, AQuietTurnChangeLeavesTheScreenAsItWas) {
    players({{35, 20}, {10, 5}, {12, 5}});
    paint(35, 20, {"1"});
    paint(10, 5, {"2A3"});
    game.current_player = 1;
    redraw_all();
    const std::string before = headless::screen_text();
    change_turn();
    EXPECT_EQ(headless::screen_text(), before);
    EXPECT_EQ(game.pocket_flag[2], 0);
    EXPECT_EQ(game.pocket_flag[3], 0);
}

}  // namespace
