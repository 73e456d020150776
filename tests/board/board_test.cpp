/*
 * Checks the board's rules on small hand-made positions: limits, neighbour counts, passability,
 * marks, the computer players' values, and the removal and exchange of player slots. Each test
 * starts from a reset program state and a headless console, then places squares with land and
 * players with slot. Most of what is checked lives in the globals game, player and allied, so a
 * test sets each global it depends on before the call. The slot tests look at all the places that
 * hold a slot number, because a renumbering that misses one would hand land or a turn to the wrong
 * player.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/keyboard.h"
#include "tui/toolkit_settings.h"

namespace {

// Resets the state before each test, since the globals would otherwise carry one test's position
// into the next.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    static void land(int x, int y, int p, int conquered) {
        set_owner(x, y, p);
        if (conquered) set_conquered(x, y);
    }

    // Fills in the slot's own fields and nothing else: the base square gets no owner, and
    // game.player_count is left to the test.
    static void slot(int p, const char* name, int dark, int light, int type, int bx, int by) {
        std::strcpy(player[p].name, name);
        player[p].colour_unconquered = static_cast<int16_t>(dark);
        player[p].colour_conquered = static_cast<int16_t>(light);
        player[p].player_type = static_cast<int16_t>(type);
        player[p].base_x = static_cast<int16_t>(bx);
        player[p].base_y = static_cast<int16_t>(by);
    }
};

TEST_F(BoardTest, OnBoardCoversColumns1To40AndRows4To24) {
    // Two opposite corners of the board, then one square just past each of its four sides.
    struct { int x, y, expected; } cases[] = {
        {1, 4, 1}, {40, 24, 1}, {0, 4, 0}, {41, 10, 0}, {5, 3, 0}, {5, 25, 0},
    };
    for (auto c : cases) EXPECT_EQ(on_board(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(BoardTest, TheEdgeCountsAsWaterOnlyInTheOrthogonalCount) {
    // Column 1: the left neighbour is off the board. Water is never
    // conquered, so with any_state 0 only the edge counts for who = 0.
    EXPECT_EQ(count_orthogonal(1, 10, 0, 0), 1);
    // Three water neighbours and the edge: 3 + 1 = 4. The land placed at (2, 10) below takes one
    // of them away and leaves 3.
    EXPECT_EQ(count_orthogonal(1, 10, 0, 1), 4);
    EXPECT_EQ(count_diagonal(1, 10, 0, 1), 2);  // off-board diagonals never count
    EXPECT_EQ(count_diagonal(1, 10, 0, 0), 0);
    land(2, 10, 1, 1);
    EXPECT_EQ(count_orthogonal(1, 10, 0, 1), 3);
    EXPECT_EQ(count_orthogonal(1, 10, 1, 0), 1);
    EXPECT_EQ(count_orthogonal(2, 10, 1, 1), 0);  // the edge is no player's land
    EXPECT_EQ(count_orthogonal(1, 4, 0, 0), 2);   // the top-left corner: two edges
    EXPECT_EQ(count_orthogonal(1, 4, 0, 1), 4);
}

TEST_F(BoardTest, CountsSeeConqueredOrAnyStateAndNeverMarkedSquares) {
    land(10, 9, 2, 1);   // up, conquered
    land(9, 10, 2, 0);   // left, unconquered
    land(11, 11, 2, 1);  // diagonal, conquered
    land(11, 10, 2, 1);  // right, conquered but pocket-marked
    set_pocket_mark(11, 10);
    land(9, 9, 2, 1);  // diagonal, conquered but ex-pocket-marked
    pocket_to_ex_pocket(9, 9);
    // Only the square above counts: the left one is not conquered and the right one is marked.
    // With any_state 1 the left one joins it, giving 2, and once the right one's mark is cleared
    // the conquered count is 2 as well.
    EXPECT_EQ(count_orthogonal(10, 10, 2, 0), 1);
    EXPECT_EQ(count_orthogonal(10, 10, 2, 1), 2);
    EXPECT_EQ(count_diagonal(10, 10, 2, 0), 1);
    clear_marks(11, 10);
    EXPECT_EQ(count_orthogonal(10, 10, 2, 0), 2);
}

TEST_F(BoardTest, PassabilityFollowsOwnersAlliancesAndConquest) {
    for (int i = 1; i <= 4; ++i) allied[i][i] = 1;
    allied[1][2] = allied[2][1] = 1;
    land(5, 5, 2, 1);  // an ally's conquered land
    land(6, 5, 3, 1);  // a non-ally's conquered land
    land(7, 5, 3, 0);  // a non-ally's unconquered land
    land(8, 5, 1, 1);  // own land
    // Three things stop player 1 here: a non-ally's conquered square, the water at (9, 5) and the
    // off-board (0, 5). Unconquered land lets him through whoever owns it.
    struct { int x, y, expected; } cases[] = {{5, 5, 1}, {6, 5, 0}, {7, 5, 1}, {8, 5, 1}, {9, 5, 0}, {0, 5, 0}};
    for (auto c : cases) EXPECT_EQ(is_passable(c.x, c.y, 1), c.expected) << c.x;
}

TEST_F(BoardTest, MarkOperations) {
    set_reach_mark(3, 4, 3);
    EXPECT_EQ(has_reach_mark(3, 4, 3), 1);
    EXPECT_EQ(has_reach_mark(3, 4, 2), 0);
    EXPECT_EQ(has_reach_mark(0, 4, 3), 0);
    set_pocket_mark(3, 4);
    clear_reach_marks(3, 4);
    EXPECT_EQ(has_pocket_mark(3, 4), 1);
    pocket_to_ex_pocket(3, 4);
    EXPECT_EQ(has_pocket_mark(3, 4), 0);
    EXPECT_EQ(has_ex_pocket_mark(3, 4), 1);
    clear_ex_pocket_mark(3, 4);
    EXPECT_EQ(marks_clear(3, 4), 1);
    // No mark was ever set here: row 3 lies above the board, and an off-board square does not
    // count as clear.
    EXPECT_EQ(marks_clear(3, 3), 0);
    set_reach_mark(20, 20, 1);
    // The last corner of the board, so a sweep that stops one column or row short is caught.
    set_pocket_mark(40, 24);
    clear_all_marks();
    EXPECT_EQ(marks_clear(20, 20), 1);
    EXPECT_EQ(marks_clear(40, 24), 1);
}

TEST_F(BoardTest, ClearingTheExPocketMarkWithOtherBitsLeftShowsTheError) {
    set_reach_mark(3, 4, 1);
    set_pocket_mark(3, 4);
    pocket_to_ex_pocket(3, 4);
    bool shown = false;
    // Probe and key are queued before the call, because the message holds clear_ex_pocket_mark
    // until a key comes. The probe has to stand first in the queue, to read row 13 while the
    // message is still up.
    headless::probe([&] { shown = headless::row_text(13).find("ExKeppuMerk. pois, mutta muu jäi ?!") != std::string::npos; });
    headless::key(KEY_SPACE);
    clear_ex_pocket_mark(3, 4);
    EXPECT_TRUE(shown);
    EXPECT_EQ(has_reach_mark(3, 4, 1), 1);  // the other bits stay
    EXPECT_EQ(has_ex_pocket_mark(3, 4), 0);
}

TEST_F(BoardTest, AiValueAndTagShareAWordWithoutSpilling) {
    set_ai_tag(5, 5, 2, 3);
    EXPECT_EQ(set_ai_value(5, 5, 2, 100), 100);
    EXPECT_EQ(get_ai_tag(5, 5, 2), 3);
    set_ai_tag(5, 5, 2, AI_TAG_STALE);
    EXPECT_EQ(get_ai_value(5, 5, 2), 100);
    // 4096 has to come back as AI_VALUE_MAX, with the stale tag in the same word unchanged.
    set_ai_value(5, 5, 2, 4096);
    EXPECT_EQ(get_ai_value(5, 5, 2), AI_VALUE_MAX);
    EXPECT_EQ(get_ai_tag(5, 5, 2), AI_TAG_STALE);
    EXPECT_EQ(get_ai_value(5, 5, 1), 0);  // other slots untouched
    EXPECT_EQ(get_ai_tag(0, 5, 2), 0);
}

TEST_F(BoardTest, RemovingSlot2Of3MovesSlot3DownWithEverythingItHas) {
    game.player_count = 3;
    slot(1, "Yksi", 4, 12, 0, 5, 5);
    slot(2, "Kaksi", 1, 9, 2, 10, 10);
    slot(3, "Kolme", 2, 10, 5, 20, 20);
    for (int i = 1; i <= 4; ++i) allied[i][i] = 1;
    allied[1][3] = allied[3][1] = 1;
    land(20, 20, 3, 1);
    land(21, 20, 3, 0);
    land(5, 5, 1, 0);
    player[3].square_count = 7;
    set_ai_value(21, 20, 3, 33);
    set_ai_tag(21, 20, 3, 2);
    game.current_player = 3;
    game.round_starter = 1;

    // The count is lowered before the call: remove_player_slot finds 2 players left and moves slot
    // 3 into the gap.
    --game.player_count;
    remove_player_slot(2);

    EXPECT_STREQ(player[2].name, "Kolme");
    EXPECT_EQ(player[2].colour_unconquered, 2);
    EXPECT_EQ(player[2].colour_conquered, 10);
    EXPECT_EQ(player[2].player_type, 5);
    EXPECT_EQ(player[2].base_x, 20);
    EXPECT_EQ(player[2].square_count, 7);
    EXPECT_EQ(allied[1][2], 1);
    EXPECT_EQ(allied[2][1], 1);
    EXPECT_EQ(allied[2][2], 1);
    // The vacated slot 3 keeps no alliance except the one with itself.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(allied[i][3], 0);
        EXPECT_EQ(allied[3][i], 0);
    }
    EXPECT_EQ(allied[3][3], 1);
    EXPECT_EQ(square_owner(20, 20), 2);
    EXPECT_EQ(square_owner(21, 20), 2);
    EXPECT_EQ(square_owner(5, 5), 1);
    EXPECT_EQ(get_ai_value(21, 20, 2), 33);
    EXPECT_EQ(get_ai_tag(21, 20, 2), 2);
    // The turn follows its player from slot 3 to 2, while the round starter in slot 1, below the
    // removed slot, stays put.
    EXPECT_EQ(game.current_player, 2);
    EXPECT_EQ(game.round_starter, 1);
}

TEST_F(BoardTest, RemovingASlotAtOrBelowTheCurrentPlayerMovesTheTurnBack) {
    game.player_count = 2;  // slot 1 of 3 removed
    game.current_player = 1;
    game.round_starter = 1;
    remove_player_slot(1);
    // The current player's own slot went, so the turn steps back from 1 to 0, which is no player's
    // slot. Removing slot 3 further down leaves a turn at slot 1 alone.
    EXPECT_EQ(game.current_player, 0);
    EXPECT_EQ(game.round_starter, 0);

    game.player_count = 2;
    game.current_player = 1;
    remove_player_slot(3);
    EXPECT_EQ(game.current_player, 1);
}

TEST_F(BoardTest, SwappingSlotsExchangesEverythingAndTheirSquares) {
    game.player_count = 4;
    slot(2, "Kaksi", 1, 9, 0, 10, 10);
    slot(4, "Nelja", 5, 13, 6, 30, 20);
    for (int i = 1; i <= 4; ++i) allied[i][i] = 1;
    allied[2][3] = allied[3][2] = 1;
    land(10, 10, 2, 1);
    land(30, 20, 4, 0);
    land(1, 4, 1, 0);
    set_ai_value(10, 10, 2, 9);
    game.current_player = 2;
    swap_player_slots(2, 4);
    // Unlike a removal, an exchange leaves current_player at 2, so the turn is now Nelja's.
    EXPECT_EQ(game.current_player, 2) << "the turn stays with its slot";
    EXPECT_STREQ(player[2].name, "Nelja");
    EXPECT_STREQ(player[4].name, "Kaksi");
    EXPECT_EQ(player[2].player_type, 6);
    EXPECT_EQ(square_owner(10, 10), 4);
    EXPECT_EQ(square_owner(30, 20), 2);
    EXPECT_EQ(square_owner(1, 4), 1);
    // Kaksi's alliance with slot 3 goes along to slot 4, in both directions of the table.
    EXPECT_EQ(allied[4][3], 1);
    EXPECT_EQ(allied[3][4], 1);
    EXPECT_EQ(allied[2][3], 0);
    EXPECT_EQ(allied[2][2], 1);
    EXPECT_EQ(allied[4][4], 1);
    EXPECT_EQ(get_ai_value(10, 10, 4), 9);
    // Slot 2 now has what slot 4 had on this square, which was nothing.
    EXPECT_EQ(get_ai_value(10, 10, 2), 0);
}

TEST_F(BoardTest, ResettingTheGameStateLeavesTheBoardAndSlots) {
    land(10, 10, 2, 1);
    set_ai_value(10, 10, 2, 50);
    player[2].square_count = 12;
    game.round_number = 5;
    game.tries_left = 2;
    game.current_player = 3;
    game.game_over = 1;
    game.computer_ready = 1;
    game.editor_help_line = 3;
    toolkit_settings.sound_on = 0;
    reset_game_state();
    EXPECT_EQ(get_ai_value(10, 10, 2), 0);
    // Stale, not 0, is the starting tag; the far corner and slot 4 show that the reset covers the
    // whole table.
    EXPECT_EQ(get_ai_tag(10, 10, 2), AI_TAG_STALE);
    EXPECT_EQ(get_ai_tag(40, 24, 4), AI_TAG_STALE);
    // The count drops to 0 although square (10, 10) still belongs to player 2, as checked below.
    EXPECT_EQ(player[2].square_count, 0);
    EXPECT_EQ(game.round_number, 1);
    EXPECT_EQ(game.tries_left, 6);
    EXPECT_EQ(game.current_player, 1);
    EXPECT_EQ(game.game_over, 0);
    EXPECT_EQ(game.computer_ready, 0);
    EXPECT_EQ(game.editor_help_line, 1);
    EXPECT_EQ(toolkit_settings.sound_on, 0);  // settings are not part of a game
    EXPECT_EQ(square_owner(10, 10), 2);
    EXPECT_EQ(is_conquered(10, 10), 1);
}

TEST_F(BoardTest, BaseOwnerIsTheLowestActiveSlotOnTheSquare) {
    // Two active slots share a base square, so the lower number wins; slot 3 lies above the count
    // and its base is not found.
    game.player_count = 2;
    player[1].base_x = 5, player[1].base_y = 5;
    player[2].base_x = 5, player[2].base_y = 5;
    player[3].base_x = 7, player[3].base_y = 7;  // not active
    EXPECT_EQ(base_owner_at(5, 5), 1);
    EXPECT_EQ(base_owner_at(7, 7), 0);
}

}  // namespace
