// The turn end's whole-board searches, checked against the square-by-square
// forms they stand for on many random boards.
#include "rules/board_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/board.h"
#include "rules/pockets.h"
#include "rules/round_change.h"
#include "shell/program_state.h"

namespace {

// A board of up to four players with water, conquered and unconquered
// land, random (also one-way) alliances and bases anywhere on the board.
void random_board(std::mt19937& rng, int water_percent) {
    reset_program_state();
    std::uniform_int_distribution<int> percent(0, 99), slot(1, 4), count(1, 4);
    // The player count varies from 1 to 4 but land is dealt to all four slots, so some boards hold
    // land of slots that are not playing.
    game.player_count = static_cast<int16_t>(count(rng));
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            if (percent(rng) < water_percent) continue;
            set_owner(x, y, slot(rng));
            if (percent(rng) < 40) set_conquered(x, y);
        }
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        // A player is always allied with itself. Each direction is drawn separately, so i may be
        // allied with j and not the other way round.
        for (int j = 1; j <= MAX_PLAYERS; ++j) allied[i][j] = i == j || percent(rng) < 20;
        // The base square's owner is left as it is, so a base may stand on water or on another
        // player's land.
        player[i].base_x = static_cast<int16_t>(std::uniform_int_distribution<int>(BOARD_MIN_X, BOARD_MAX_X)(rng));
        player[i].base_y = static_cast<int16_t>(std::uniform_int_distribution<int>(BOARD_MIN_Y, BOARD_MAX_Y)(rng));
    }
}

// The search as a plain depth-first walk from the base.
std::vector<std::vector<bool>> reached_one_by_one(int p) {
    // Two extra columns and rows leave room for index 0 and for one past the edge, which
    // neighbours of edge squares reach.
    std::vector<std::vector<bool>> seen(BOARD_MAX_X + 2, std::vector<bool>(BOARD_MAX_Y + 2, false));
    std::vector<BoardPoint> stack{{player[p].base_x, player[p].base_y}};
    // The base counts as reached without asking whether it is passable. The flood has to do the
    // same on boards where the base stands on foreign land.
    seen[player[p].base_x][player[p].base_y] = true;
    while (!stack.empty()) {
        BoardPoint at = stack.back();
        stack.pop_back();
        for (const Direction& d : DIRECTIONS) {
            int nx = at.x + d.dx, ny = at.y + d.dy;
            if (!is_passable(nx, ny, p) || seen[nx][ny]) continue;
            seen[nx][ny] = true;
            stack.push_back({static_cast<int16_t>(nx), static_cast<int16_t>(ny)});
        }
    }
    return seen;
}

// Returns 0 as soon as an unconquered square has a neighbour, diagonals included, of a player its
// owner is not allied with. The alliance is read from the owner's side only, and neighbours of
// slots above the player count are ignored.
int no_conquest_one_by_one() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            int o = square_owner(x, y);
            if (o == 0 || is_conquered(x, y)) continue;
            for (int k = 1; k <= game.player_count; ++k)
                if (!allied[o][k] && (count_orthogonal(x, y, k, 1) || count_diagonal(x, y, k, 1))) return 0;
        }
    return 1;
}

TEST(BoardRows, TheFloodReachesWhatAWalkFromTheBaseReaches) {
    std::mt19937 rng(1);
    for (int board_number = 0; board_number < 300; ++board_number) {
        // The water share runs from 0 to 59 percent, from solid land to boards broken into many
        // separate areas.
        random_board(rng, board_number % 60);
        for (int p = 1; p <= game.player_count; ++p) {
            std::vector<std::vector<bool>> walk = reached_one_by_one(p);
            // Marks stay on the board until cleared, so each player's flood starts from a clean
            // one.
            clear_all_marks();
            flood_from_base(p);
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
                for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
                    ASSERT_EQ(has_reach_mark(x, y, p), walk[x][y] ? 1 : 0)
                        << "board " << board_number << ", player " << p << " at " << x << "," << y;
        }
    }
}

TEST(BoardRows, PocketsAreTheLandItsOwnerDoesNotReach) {
    std::mt19937 rng(2);
    for (int board_number = 0; board_number < 200; ++board_number) {
        random_board(rng, board_number % 60);
        // Takes the players in turn: board 5 with four players gives 1 + 5 % 4 = 2.
        game.current_player = static_cast<int16_t>(1 + board_number % game.player_count);
        clear_all_marks();
        std::vector<std::vector<std::vector<bool>>> walks(MAX_PLAYERS + 1);
        for (int p = 1; p <= game.player_count; ++p) {
            walks[p] = reached_one_by_one(p);
            // The floods must be done before mark_pockets, which judges land by the reach marks.
            // The current player needs none, as its own land is never marked as a pocket.
            if (p != game.current_player) flood_from_base(p);
        }
        mark_pockets();
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
                int o = square_owner(x, y);
                // Land of a slot above the player count is always cut off. That test comes first
                // because walks has no entry filled for such a slot.
                bool cut = o != 0 && o != game.current_player && (o > game.player_count || !walks[o][x][y]);
                ASSERT_EQ(has_pocket_mark(x, y), cut ? 1 : 0) << "board " << board_number << " at " << x << "," << y;
                // The low four bits hold the reach marks, which must be gone once the pockets are
                // marked.
                ASSERT_EQ(board[x][y].marks & 0x0F, 0) << "reach marks are cleared";
            }
        for (int p = 1; p <= MAX_PLAYERS; ++p) {
            bool any = false;
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
                for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) any |= square_owner(x, y) == p && has_pocket_mark(x, y);
            // The flag must agree with the marks for every slot, including those that are not
            // playing.
            EXPECT_EQ(game.pocket_flag[p] != 0, any) << "board " << board_number << ", player " << p;
        }
    }
}

TEST(BoardRows, TheRoundEndsExactlyWhenNoSquareTouchesAnEnemy) {
    std::mt19937 rng(3);
    int ends = 0;
    for (int board_number = 0; board_number < 600; ++board_number) {
        // Mostly water and mostly conquered, so that both answers come up.
        random_board(rng, 80 + board_number % 20);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
                if (square_owner(x, y) != 0 && percent(rng) < 50) set_conquered(x, y);
                // Set before both searches run, so a search that mistook a pocket mark for part of
                // the owner would give a different answer.
                if (percent(rng) < 10) set_pocket_mark(x, y);  // invisible to the neighbour counts
            }
        int expected = no_conquest_one_by_one();
        ends += expected;
        ASSERT_EQ(no_conquest_possible(), expected) << "board " << board_number;
    }
    // Guards the test itself: if nearly all 600 boards gave the same answer, a search that
    // returned a constant could almost pass.
    EXPECT_GT(ends, 20);
    EXPECT_LT(ends, 580);
}

}  // namespace
