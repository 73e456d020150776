/*
 * Checks random map generation on the headless console. The fixture resets the global program
 * state and places the bases; the tests then set sizes and connections in game, generate a map and
 * read it back through square_owner as sets of squares. Some tests run generate_random_map whole,
 * others call the smaller routines by hand to look at the frontier and the water counter between
 * steps. Because game, player, growth_frontier and unclaimed_squares are globals, each test
 * depends on the reset in SetUp.
 */
#include "maps/map_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "screens/board_display.h"
#include "shell/program_state.h"
#include "tui/random.h"

namespace {

using Squares = std::set<std::pair<int, int>>;

class MapGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        set_players(2);
    }

    // Fills slots 1 to n from the default table for n players. Higher slots are not cleared, so
    // going down to fewer players would leave their old bases in place.
    static void set_players(int n) {
        game.player_count = static_cast<int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            player[i].base_x = default_bases[n][i].x;
            player[i].base_y = default_bases[n][i].y;
            player[i].colour_unconquered = default_colours[i][0];
            player[i].colour_conquered = default_colours[i][1];
        }
    }

    static Squares land_of(int p) {
        Squares s;
        for (int x = 1; x <= 40; ++x)
            for (int y = 4; y <= 24; ++y)
                if (square_owner(x, y) == p) s.insert({x, y});
        return s;
    }

    // 840 is 40 columns times 21 rows (4 to 24); owner 0 is water, so the rest is land.
    static int land_count() { return 840 - static_cast<int>(land_of(0).size()); }

    // Every water square with land in a main direction.
    static Squares coast() {
        // Four water neighbours mean open water. At the board's edge this holds only if squares
        // beyond the edge count as water too.
        Squares s;
        for (int x = 1; x <= 40; ++x)
            for (int y = 4; y <= 24; ++y)
                if (square_owner(x, y) == 0 && count_orthogonal(x, y, 0, 1) < 4) s.insert({x, y});
        return s;
    }

    static Squares frontier() {
        Squares s;
        for (int k = 1; k <= game.frontier_count; ++k) {
            // A set would silently swallow a duplicate entry, so the insert result is checked
            // before the frontier is compared with the coast.
            auto [it, fresh] = s.insert({growth_frontier[k].x, growth_frontier[k].y});
            EXPECT_TRUE(fresh) << "twice in the frontier: " << it->first << "," << it->second;
        }
        return s;
    }
};

TEST_F(MapGeneratorTest, TwoPlayerStripsMeetAtTheMidpointWithThePlayerOfTheShorterHalfFirst) {
    game.map_fixed_size = 0;
    game.map_relative_size = 0;
    generate_random_map();
    Squares one, two;
    // The bases stand at columns 11 and 30 and the midpoint (11 + 30) / 2 is cut to 20. Player 1
    // has 9 squares to go and player 2 has 10, so player 1 lays first and takes column 20; player
    // 2 is left with 21 to 29.
    one.insert({11, 14});
    two.insert({30, 14});
    for (int x = 12; x <= 20; ++x) one.insert({x, 14});
    for (int x = 21; x <= 29; ++x) two.insert({x, 14});
    EXPECT_EQ(land_of(1), one);
    EXPECT_EQ(land_of(2), two);
    EXPECT_EQ(unclaimed_squares, 840 - 20);
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE);
    EXPECT_EQ(headless::char_at_cell(20, 14), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(20, 14), 4);
    EXPECT_EQ(headless::foreground_at(21, 14), 1);
}

TEST_F(MapGeneratorTest, WithBothSizesZeroAndNoConnectionsOnlyTheBasesAreLand) {
    set_players(4);
    game.map_fixed_size = 0;
    game.map_relative_size = 0;
    // The connection has to be switched off, or strips between the bases would add land even with
    // both sizes at zero.
    game.base_connection = 0;
    generate_random_map();
    EXPECT_EQ(land_count(), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(square_owner(player[i].base_x, player[i].base_y), i);
    EXPECT_EQ(unclaimed_squares, 836);
}

TEST_F(MapGeneratorTest, CentreStripsJoinEveryBaseToTheCentreOfTheBases) {
    set_players(4);  // bases (13,7) (28,7) (28,21) (13,21): centre (20,14)
    game.map_fixed_size = 0;
    game.map_relative_size = 0;
    game.base_connection = 0;
    game.centre_connection = 1;
    // The mean column is (13 + 28 + 28 + 13) / 4 = 20.5, expected as 20; the mean row is 56 / 4 =
    // 14.
    BoardPoint c = centre_of_bases();
    EXPECT_EQ(c.x, 20);
    EXPECT_EQ(c.y, 14);
    generate_random_map();
    EXPECT_EQ(square_owner(20, 14), 1);  // player 1 reaches the centre first
    // Strips share the centre square and may meet near it, so only a lower bound is checked, not
    // exact lengths.
    for (int i = 1; i <= 4; ++i) EXPECT_GT(land_of(i).size(), 5u) << i;
}

struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> claimed;
};

TEST_F(MapGeneratorTest, LinesClaimFromTheStepAfterTheStartToTheEndInSinglePrecision) {
    // The start square is never listed as claimed. In the case with sixths, the third step stands
    // at column 1 + 3/6 = 1.5, a tie between columns 1 and 2, so the precision of the sum decides
    // which square is taken.
    const LineCase cases[] = {
        {"to itself", 10, 10, 10, 10, {}},
        {"to a neighbour", 10, 10, 11, 10, {{11, 10}}},
        {"to a diagonal neighbour", 10, 10, 9, 11, {{9, 11}}},
        {"straight", 5, 20, 5, 17, {{5, 19}, {5, 18}, {5, 17}}},
        // In double precision the third step would land on (2, 7).
        {"rounding of sixths", 1, 4, 2, 10, {{1, 5}, {1, 6}, {1, 7}, {2, 8}, {2, 9}, {2, 10}}},
        // Two steps on one square: claimed once.
        {"a square hit twice", 1, 4, 4, 9, {{2, 5}, {2, 6}, {3, 7}, {4, 8}, {4, 9}}},
    };
    for (const LineCase& c : cases) {
        // Each case needs an empty board: land from the previous line would still belong to player
        // 3 and the water counter would not start at 840.
        clear_board_for_map();
        draw_land_line(c.x1, c.y1, c.x2, c.y2, 3);
        Squares expected(c.claimed.begin(), c.claimed.end());
        EXPECT_EQ(land_of(3), expected) << c.what;
        EXPECT_EQ(unclaimed_squares, 840 - static_cast<int>(expected.size())) << c.what;
    }
}

TEST_F(MapGeneratorTest, ALineLeavesLandThatIsAlreadyClaimed) {
    clear_board_for_map();
    // Foreign land in the middle of the path; the line must pass over it and go on to columns 13
    // and 14.
    set_owner(12, 10, 1);
    draw_land_line(10, 10, 14, 10, 2);
    EXPECT_EQ(square_owner(12, 10), 1);
    EXPECT_EQ(land_of(2), (Squares{{11, 10}, {13, 10}, {14, 10}}));
}

TEST_F(MapGeneratorTest, LargeSettingsFillTheWholeBoardAndStopAt840) {
    set_players(3);
    // Either setting alone asks for more than the 840 squares there are, so growth must end
    // because the water runs out.
    game.map_fixed_size = 999;
    game.map_relative_size = 999;
    generate_random_map();
    EXPECT_EQ(land_count(), 840);
    EXPECT_EQ(unclaimed_squares, 0);
    EXPECT_EQ(game.frontier_count, 0);
    // Every claim pauses once; the bases are drawn without a pause.
    EXPECT_EQ(headless::now_ms(), (840 - 3) * GROWTH_DELAY_MS);
}

TEST_F(MapGeneratorTest, DefaultSettingsGrowTheStepsOnTopOfBasesAndStrips) {
    game.map_fixed_size = 150;
    game.map_relative_size = 50;
    generate_random_map();
    // 20 squares of bases and strips, 50 relative steps for each of two players and 150 fixed
    // steps give 270.
    EXPECT_EQ(land_count(), 20 + 2 * 50 + 150);
}

TEST_F(MapGeneratorTest, EveryGrownSquareTouchesItsOwnersLandAndTheFrontierIsTheCoast) {
    set_players(4);
    // Without strips a player owns nothing but its base, which is what makes the check on its
    // first grown square possible.
    game.base_connection = 0;
    clear_board_for_map();
    lay_bases_and_links();
    seed_frontier();
    EXPECT_EQ(frontier(), coast());
    seed_random(12345);
    std::vector<int> first_grown(5, 0);
    // 500 steps and 4 bases cover 504 of 840 squares, so there is still water to grow into at the
    // last step.
    for (int step = 1; step <= 500; ++step) {
        int owner;
        BoardPoint s = pick_frontier_square(owner);
        // This stops the test before owner is used as an index into first_grown and player.
        ASSERT_GE(owner, 1);
        ASSERT_EQ(square_owner(s.x, s.y), 0);
        ASSERT_GE(count_orthogonal(s.x, s.y, owner, 1), 1) << s.x << "," << s.y;
        // The owner borders the square at least as much as anyone else.
        for (int p = 1; p <= 4; ++p)
            ASSERT_LE(count_orthogonal(s.x, s.y, p, 1), count_orthogonal(s.x, s.y, owner, 1));
        if (!first_grown[owner]) {
            first_grown[owner] = 1;
            int bx = player[owner].base_x, by = player[owner].base_y;
            // A distance of 1, columns and rows added, means directly beside the base and not
            // diagonal to it.
            EXPECT_EQ(std::abs(s.x - bx) + std::abs(s.y - by), 1) << "first square of " << owner;
        }
        // The square must be land before extend_frontier looks at its surroundings. The water
        // counter is kept by hand in this loop.
        claim_square(s.x, s.y, owner);
        --unclaimed_squares;
        extend_frontier(s.x, s.y);
        if (step % 50 == 0) {
            ASSERT_EQ(frontier(), coast()) << "after step " << step;
        }
    }
}

TEST_F(MapGeneratorTest, TheMapIsDrawnAsItGrowsAndTheGameStartsAfresh) {
    // Leftovers of a game in progress, including conquered land, which generation has to wipe.
    game.tries_left = 2;
    game.round_number = 9;
    game.cross_count = 3;
    set_owner(5, 5, 1);
    set_conquered(5, 5);
    generate_random_map();
    EXPECT_EQ(game.tries_left, 6);
    EXPECT_EQ(game.round_number, 1);
    EXPECT_EQ(game.cross_count, 0);
    for (int x = 1; x <= 40; ++x)
        for (int y = 4; y <= 24; ++y) {
            ASSERT_EQ(is_conquered(x, y), 0);
            int owner = square_owner(x, y);
            int glyph = headless::char_at_cell(x, y);
            if (owner == 0) {
                ASSERT_EQ(glyph, GLYPH_WATER) << x << "," << y;
            } else if (base_owner_at(x, y)) {
                ASSERT_EQ(glyph, GLYPH_BASE);
            } else {
                ASSERT_EQ(glyph, GLYPH_LAND) << x << "," << y;
                ASSERT_EQ(headless::foreground_at(x, y), player[owner].colour_unconquered);
            }
        }
    EXPECT_EQ(headless::row_text(1, 1, 10), "  Kierros:");
    EXPECT_EQ(headless::now_ms(), (land_count() - 2) * GROWTH_DELAY_MS);
}

TEST_F(MapGeneratorTest, TheSameSeedGrowsTheSameMap) {
    seed_random(99);
    generate_random_map();
    Squares one = land_of(1), two = land_of(2);
    // The second run starts on top of the first map, so equal results also show that old land has
    // no influence.
    seed_random(99);
    generate_random_map();
    EXPECT_EQ(land_of(1), one);
    EXPECT_EQ(land_of(2), two);
}

TEST_F(MapGeneratorTest, SlotsWithoutABaseOnTheBoardLayNothing) {
    game.player_count = 1;
    // Column 0 and row 0 lie off the board. With the centre connection on, such a slot could
    // otherwise start a strip from there.
    player[1].base_x = 0;
    player[1].base_y = 0;
    game.centre_connection = 1;
    generate_random_map();
    EXPECT_EQ(land_count(), 0);
    // land_of scans only the playing area, so the cell outside it is checked directly.
    EXPECT_EQ(board[0][0].owner, 0);
}

}  // namespace
