/*
 * Checks how the computer player rates a position and picks its move. The table test and the tag
 * count test run the whole chain: draw a board, classify its squares, evaluate, then look at the
 * results. The other two skip classification and put scores straight into the candidate lists, so
 * that limits and ties can be set exactly. The tests work on the globals game, evaluation and
 * computer_draw_order, so the tests that offer squares call reset_evaluation_lists first, and the
 * table loop calls SetUp for each position.
 */
#include "computer/evaluation.h"

#include <vector>

#include "computer/ai_tags.h"
#include "tests/computer/computer_fixture.h"

namespace {

using Evaluate = ComputerTest;

// Keeps its own copy of the squares, because computer_draw_order is a global shared by later
// evaluations.
struct Plan {
    MoveChoice choice;
    std::vector<BoardPoint> squares;
};

Plan plan_now() {
    classify_all_squares();
    MoveChoice choice = CHOICE_ATTACK;
    // If the evaluation left count alone, -1 would make the loop below run zero times and give an
    // empty plan instead of a read past the list.
    int count = -1;
    EXPECT_EQ(evaluate_and_choose(choice, count), 1);
    Plan plan{choice, {}};
    for (int i = 0; i < count; ++i) plan.squares.push_back(computer_draw_order[i]);
    return plan;
}

struct PositionCase {
    const char* what;
    std::vector<const char*> rows;  // drawn at (10, 9)
    // The table treats 6 as a fresh turn and 5 as mid-turn. Only rows with 6 expect a guerrilla
    // move or a defence.
    int tries_left;
    int conquest_this_round;
    // Column 0 means "do not place", so this table cannot put a base in that column.
    BoardPoint base1, base2;  // (0, 0): the fixture's far corners
    MoveChoice choice;
    // In order of rank, best first, since the test compares index by index.
    std::vector<BoardPoint> squares;
};

// Character i of row j lands on (10 + i, 9 + j). In the position with seven enemy squares, (11, 9)
// to (15, 9) come first and the end square (10, 9) takes the sixth and last place, so the other
// end, (16, 9), is left out.
const PositionCase POSITIONS[] = {
    {"only interior squares: pass", {"111", "1a1", "111", "...", "..2"}, 6, 1, {}, {}, CHOICE_PASS, {}},
    {"guerrilla targets only, mid-turn: pass", {"a.", ".2"}, 5, 0, {}, {}, CHOICE_PASS, {}},
    {"guerrilla targets only, fresh turn: guerrilla", {"a.", ".2"}, 6, 0, {}, {}, CHOICE_GUERRILLA, {{11, 10}}},
    {"one enemy square, mid-turn: short attack", {"a2"}, 5, 1, {}, {}, CHOICE_SHORT_ATTACK, {{11, 9}}},
    {"one enemy square, fresh turn: guerrilla on it", {"a2"}, 6, 1, {}, {}, CHOICE_GUERRILLA, {{11, 9}}},
    {"one enemy base: short attack with one cross", {"a2"}, 6, 1, {}, {11, 9}, CHOICE_SHORT_ATTACK, {{11, 9}}},
    {"one own front square before any conquest: short attack", {"12"}, 6, 0, {}, {}, CHOICE_SHORT_ATTACK,
     {{10, 9}}},
    {"one own front square after a conquest: defence", {"12"}, 6, 1, {}, {}, CHOICE_DEFENCE, {{10, 9}}},
    {"three threatened squares after a conquest: defend all three", {"111", "222"}, 6, 1, {}, {},
     CHOICE_DEFENCE, {{11, 9}, {10, 9}, {12, 9}}},
    {"three threatened squares before any conquest: attack with them", {"111", "222"}, 6, 0, {}, {},
     CHOICE_SHORT_ATTACK, {{11, 9}, {10, 9}, {12, 9}}},
    {"three threatened squares mid-turn: no defence", {"111", "222"}, 5, 1, {}, {}, CHOICE_SHORT_ATTACK,
     {{11, 9}, {10, 9}, {12, 9}}},
    {"four threatened, defence worth 5/7 of the attack: defend three", {"1111", "2222"}, 6, 1, {}, {},
     CHOICE_DEFENCE, {{11, 9}, {12, 9}, {10, 9}}},
    {"equal scores rank by scan order", {".2.", "2a2", ".2."}, 5, 1, {}, {}, CHOICE_SHORT_ATTACK,
     {{11, 9}, {10, 10}, {12, 10}, {11, 11}}},
    {"six or more candidates: attack", {"2222222", "aaaaaaa"}, 6, 1, {}, {}, CHOICE_ATTACK,
     {{11, 9}, {12, 9}, {13, 9}, {14, 9}, {15, 9}, {10, 9}}},
    {"a guerrilla target worth more than the attack: guerrilla",
     {"a.........", ".2........", "..........", "........a2"}, 6, 1, {10, 9}, {}, CHOICE_GUERRILLA, {{11, 10}}},
    {"guerrilla target and only diagonal fronts: guerrilla",
     {"a.........1", ".2.........2"}, 6, 0, {20, 9}, {}, CHOICE_GUERRILLA, {{11, 10}}},
    {"guerrilla target but a diagonal exposure: attack",
     {"a.........1", ".2.........b"}, 6, 0, {20, 9}, {}, CHOICE_SHORT_ATTACK, {{20, 9}}},
};

TEST_F(Evaluate, ChoosesByTheRulesOnATableOfPositions) {
    for (const PositionCase& c : POSITIONS) {
        // The framework calls SetUp once per test, not per table row. Without this call, squares
        // and bases of one position could remain for the next.
        SetUp();
        game.current_player = 1;
        for (size_t i = 0; i < c.rows.size(); ++i) draw(10, 9 + static_cast<int>(i), {c.rows[i]});
        if (c.base1.x) place_base(1, c.base1.x, c.base1.y);
        if (c.base2.x) place_base(2, c.base2.x, c.base2.y);
        game.tries_left = static_cast<int16_t>(c.tries_left);
        game.conquest_this_round = static_cast<int16_t>(c.conquest_this_round);
        Plan plan = plan_now();
        EXPECT_EQ(plan.choice, c.choice) << c.what;
        // A wrong length has to end the test here, because the loop below indexes plan.squares by
        // the expected size.
        ASSERT_EQ(plan.squares.size(), c.squares.size()) << c.what;
        for (size_t i = 0; i < c.squares.size(); ++i) {
            EXPECT_EQ(plan.squares[i].x, c.squares[i].x) << c.what << " #" << i;
            EXPECT_EQ(plan.squares[i].y, c.squares[i].y) << c.what << " #" << i;
        }
    }
}

TEST_F(Evaluate, TagCountsSeeEverySquareOfTheBoard) {
    game.current_player = 1;
    // The conquered square (10, 9) touches (11, 9) by a side, giving the attack tag, and (11, 10)
    // by a corner, giving the guerrilla tag. The own square (10, 10) has an enemy on its right and
    // is the front.
    draw(10, 9, {"a2", "12"});
    plan_now();
    const int16_t* t = evaluation.tag_counts;
    EXPECT_EQ(t[AI_TAG_ATTACK], 1);
    EXPECT_EQ(t[AI_TAG_GUERRILLA], 1);
    EXPECT_EQ(t[AI_TAG_FRONT], 1);
    int all = 0;
    // Each square falls under exactly one tag, untagged ones included, so the eight counters add
    // up to the whole board.
    for (int i = 0; i < 8; ++i) all += t[i];
    EXPECT_EQ(all, BOARD_SQUARES);
    EXPECT_EQ(threatened_count(), 1);
}

TEST_F(Evaluate, DefenceNeedsMoreThanFiveSeventhsOfTheAttack) {
    // The attack sums to 50 + 28 + 22 = 100, and five sevenths of that is about 71.43. So 72 is
    // enough for a defence and 71 is not.
    struct { float defence; MoveChoice choice; } cases[] = {{72.0f, CHOICE_DEFENCE}, {71.0f, CHOICE_SHORT_ATTACK}};
    for (auto c : cases) {
        reset_evaluation_lists();
        game.current_player = 1;
        game.tries_left = 6;
        game.conquest_this_round = 1;
        draw(10, 9, {"222", "11."});
        // No classification runs in this test, so the counts that choose_move relies on are set by
        // hand.
        evaluation.tag_counts[AI_TAG_ATTACK] = 1;
        evaluation.tag_counts[AI_TAG_EXPOSED] = 2;
        offer_attack_square(10, 9, 50.0f);  // an enemy square: not the guerrilla rule, 50 is not above 100 - 50
        offer_attack_square(11, 9, 28.0f);
        offer_attack_square(12, 9, 22.0f);
        offer_defence_square(10, 10, c.defence - 30.0f);
        offer_defence_square(11, 10, 30.0f);
        ASSERT_FLOAT_EQ(attack_sum(), 100.0f);
        EXPECT_EQ(choose_move(), c.choice) << c.defence;
        EXPECT_EQ(evaluation.chosen_count, c.choice == CHOICE_DEFENCE ? 2 : 3) << c.defence;
    }
}

TEST_F(Evaluate, CandidateListsKeepTheBestWithStrictComparisons) {
    reset_evaluation_lists();
    // After six offers the list holds 9, 9, 9, 5, 3, 1. The 7 pushes out the 1, and the last 3 is
    // refused because it only equals the lowest score kept.
    const float scores[] = {5, 9, 9, 3, 9, 1, 7, 3};
    for (int i = 0; i < 8; ++i) offer_attack_square(i + 1, 4, scores[i]);
    EXPECT_EQ(evaluation.attack_count, 6);
    const int columns[] = {2, 3, 5, 7, 1, 4};  // the earlier of equal scores first; the later 3 stays out
    const float kept[] = {9, 9, 9, 7, 5, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(computer_draw_order[i].x, columns[i]) << i;
        EXPECT_EQ(evaluation.attack_score[i], kept[i]) << i;
    }

    const float defence[] = {4, 6, 6, 2, 8};
    for (int i = 0; i < 5; ++i) offer_defence_square(i + 1, 5, defence[i]);
    // Slots count from 1 here, unlike the attack scores above. Three squares are kept, so the sum
    // is 8 + 6 + 6 = 20 and the offers of 4 and 2 add nothing.
    EXPECT_EQ(evaluation.defence[1].x, 5);
    EXPECT_EQ(evaluation.defence[2].x, 2);
    EXPECT_EQ(evaluation.defence[3].x, 3);
    EXPECT_FLOAT_EQ(defence_sum(), 20.0f);

    game.player_count = 2;
    place_base(2, 20, 6);
    offer_guerrilla_target(10, 6, 12.0f);
    offer_guerrilla_target(20, 6, 99.0f);  // a base is never a guerrilla target
    offer_guerrilla_target(11, 6, 12.0f);  // not above the kept one
    EXPECT_EQ(evaluation.guerrilla.x, 10);
    EXPECT_EQ(evaluation.guerrilla.score, 12.0f);
}

}  // namespace
