/*
 * Checks the score of a single square, which is built from a tag weight, the rounded weight of its
 * neighbours, the nearness of bases and twice its learned value. The first test follows one
 * example through all four parts, and the later ones vary one part at a time. Tags come from
 * classify_all_squares where the drawn board matters and are set directly where exact neighbours
 * are needed. A gate can turn the whole score to 0, whatever nearness and learned value would have
 * added.
 */
#include "computer/square_score.h"

#include "computer/ai_tags.h"
#include "tests/computer/computer_fixture.h"

namespace {

using SquareScore = ComputerTest;

TEST_F(SquareScore, TheWorkedExampleScores47) {
    game.current_player = 1;
    draw(18, 9, {
        "...b.",
        "..11.",
        "..2..",
    });
    place_base(1, 21, 13);  // three rows below the square
    draw(21, 13, {"1"});
    place_base(2, 35, 20);
    classify_all_squares();
    ASSERT_EQ(get_ai_tag(21, 10, 1), AI_TAG_EXPOSED);
    ASSERT_EQ(get_ai_tag(20, 10, 1), AI_TAG_FRONT);  // the one neighbour with a weight
    set_ai_value(21, 10, 1, 4);
    ScoreParts parts;
    // 15 for the exposed tag, 10 / 6 rounded up to 2 for the front neighbour, 22 for a base at
    // distance 3, and 2 * 4 = 8 learned make 47. The second base is 14 columns away and adds
    // nothing.
    EXPECT_EQ(square_score_parts(21, 10, AI_TAG_EXPOSED, parts), 47.0f);
    EXPECT_EQ(parts.tag_weight, 15);
    EXPECT_FLOAT_EQ(parts.neighbour_weight, 10.0f / 6.0f);
    EXPECT_EQ(parts.proximity, 22);
    EXPECT_EQ(parts.learned_bonus, 8);
    EXPECT_EQ(square_score(21, 10, AI_TAG_EXPOSED), 47.0f);
}

TEST_F(SquareScore, OwnBaseProximityIs166And83WhenInterior) {
    place_base(1, 11, 14);
    place_base(2, 30, 14);
    EXPECT_EQ(base_proximity(11, 14, AI_TAG_EXPOSED), 166);
    EXPECT_EQ(base_proximity(11, 14, AI_TAG_INTERIOR), 83);
    EXPECT_DOUBLE_EQ(base_distance(11, 14, 2), 19.0);
}

TEST_F(SquareScore, ProximityByTruncatedDistanceAndSummedOverBases) {
    // With one player, each expected number is the term of a single base. The distance is cut to a
    // whole number: (5, 5) is 7.07 away and counts as 7, giving 1, while (6, 6) is 8.49 away and
    // counts as 8, giving 0.
    game.player_count = 1;
    place_base(1, 20, 14);
    struct { int dx, dy, expected; } cases[] = {
        {0, 0, 166}, {1, 0, 50}, {0, 2, 33}, {3, 0, 22}, {4, 0, 15}, {0, 5, 9},
        {6, 0, 5},   {7, 0, 1},  {8, 0, 0},  {5, 5, 1},  {6, 6, 0}, {1, 1, 50},
    };
    for (auto c : cases)
        EXPECT_EQ(base_proximity(20 + c.dx, 14 + c.dy, AI_TAG_FRONT), c.expected) << c.dx << "," << c.dy;
    // Every base near enough adds its term, the square's own owner's or not.
    game.player_count = 2;
    // The tested square lies one step from both bases, so it gets 50 + 50 = 100, halved to 50 for
    // an interior square.
    place_base(2, 22, 14);
    EXPECT_EQ(base_proximity(21, 14, AI_TAG_FRONT), 100);
    EXPECT_EQ(base_proximity(21, 14, AI_TAG_INTERIOR), 50);
}

TEST_F(SquareScore, NeighbourWeightSumsRoundUpAtHalves) {
    game.current_player = 1;
    draw(10, 9, {"...", ".1.", "..."});
    struct Case {
        const char* what;
        int tags[8];  // up, left, right, down, then the diagonals
        float weight;
        int rounded;
    } cases[] = {
        {"one exposed neighbour in a main direction", {3, 0, 0, 0, 0, 0, 0, 0}, 2.5f, 3},
        {"one exposed neighbour diagonally", {0, 0, 0, 0, 3, 0, 0, 0}, 1.25f, 1},
        {"two exposed neighbours diagonally", {0, 0, 0, 0, 3, 0, 3, 0}, 2.5f, 3},
        {"a front neighbour", {0, 4, 0, 0, 0, 0, 0, 0}, 10.0f / 6.0f, 2},
        {"a diagonal front neighbour diagonally", {0, 0, 0, 0, 0, 0, 0, 6}, 5.0f / 12.0f, 0},
        {"interior and stale neighbours weigh nothing", {7, 7, 8, 7, 7, 7, 7, 7}, 0.0f, 0},
        {"all around under attack", {2, 2, 2, 2, 1, 1, 1, 1}, 12.0f, 12},
    };
    for (const Case& c : cases) {
        // Tags are written straight into slot 1, with no classification afterwards that would
        // replace them.
        for (int d = 0; d < 8; ++d) set_ai_tag(11 + DIRECTIONS[d].dx, 10 + DIRECTIONS[d].dy, 1, c.tags[d]);
        ScoreParts parts;
        float score = square_score_parts(11, 10, AI_TAG_DIAGONAL_FRONT, parts);
        EXPECT_FLOAT_EQ(parts.neighbour_weight, c.weight) << c.what;
        // The 5 is the weight of the diagonal front tag. A neighbour in a main direction gives a
        // sixth of its tag weight and a diagonal one a twelfth: 15 / 6 = 2.5 rounds to 3, but 15 /
        // 12 = 1.25 rounds to 1.
        EXPECT_EQ(score, static_cast<float>(c.rounded + 5 + parts.proximity + parts.learned_bonus)) << c.what;
    }
}

TEST_F(SquareScore, NothingToGainScoresZero) {
    game.current_player = 1;
    draw(10, 9, {
        "111",
        "1a1",
        "111",
    });
    draw(20, 9, {"a2."});
    place_base(1, 11, 9);  // the gate keeps the base's nearness out
    classify_all_squares();
    // A large learned value and a base two rows away both try to lift the score, which shows that
    // neither can open the gate.
    set_ai_value(11, 11, 1, 30);
    ASSERT_EQ(get_ai_tag(11, 11, 1), AI_TAG_INTERIOR);
    EXPECT_EQ(square_score(11, 11, AI_TAG_INTERIOR), 0.0f) << "interior among interior and conquered";
    EXPECT_EQ(square_score(11, 10, AI_TAG_NONE), 0.0f) << "tag 0";
    EXPECT_EQ(square_score(22, 9, AI_TAG_ATTACK), 0.0f) << "water, whatever the tag";
    ASSERT_EQ(get_ai_tag(21, 9, 1), AI_TAG_ATTACK);
    EXPECT_GT(square_score(21, 9, AI_TAG_ATTACK), 0.0f);
}

TEST_F(SquareScore, LearnedValuesCountTwiceOnceTheGateIsOpen) {
    game.current_player = 1;
    draw(10, 9, {"a2"});
    classify_all_squares();
    float before = square_score(11, 9, AI_TAG_ATTACK);
    set_ai_value(11, 9, 1, 5);
    EXPECT_EQ(square_score(11, 9, AI_TAG_ATTACK), before + 10.0f);
    set_ai_value(11, 9, 2, 40);  // another slot's value is not ours
    EXPECT_EQ(square_score(11, 9, AI_TAG_ATTACK), before + 10.0f);
}

}  // namespace
