/*
 * Checks how a board square is classed for each slot, how the stored classes are refreshed and how
 * the values beside them are learned and halved. Tests draw a few squares through the fixture,
 * which writes the board directly, and then either ask compute_ai_tag for a fresh answer or call a
 * function that stores tags and read them back with get_ai_tag. The fresh answer serves as the
 * yardstick for the stored one, and the table of cases pins the fresh answer itself. Drawing does
 * not update stored tags, so a classifying call has to come between drawing and reading them.
 */
#include "computer/ai_tags.h"

#include <random>
#include <string>

#include "tests/computer/computer_fixture.h"

namespace {

using AiTags = ComputerTest;

// One picture and the tag expected for its centre, seen by viewer. The centre is rows[1][1], since
// the rows are drawn from (10, 9).
struct TagCase {
    const char* what;
    const char* rows[3];  // around the square (11, 10)
    int viewer;
    int expected;
    int base_at_centre;  // slot whose base is the centre square, or 0
    int marked_dx, marked_dy;  // a neighbour carrying a pocket mark, (0, 0) none
};

// Several cases hold two reasons at once to fix which one wins. In "main direction before
// diagonal" the own conquered square at (12, 10) gives ATTACK although the one at (10, 9) alone
// would give GUERRILLA. In the last case slot 2 at (10, 10) alone would give FRONT, but slot 3's
// conquered square at (11, 9) turns it into EXPOSED.
const TagCase TAG_CASES[] = {
    {"water", {"...", "...", "..."}, 1, AI_TAG_NONE, 0, 0, 0},
    {"own conquered square", {"...", ".a2", "..."}, 1, AI_TAG_NONE, 0, 0, 0},
    {"enemy conquered square", {"a..", ".b.", "..."}, 1, AI_TAG_NONE, 0, 0, 0},
    {"enemy, own conquered land diagonally", {"a..", ".2.", "..."}, 1, AI_TAG_GUERRILLA, 0, 0, 0},
    {"enemy, own unconquered land around", {"111", "121", "111"}, 1, AI_TAG_NONE, 0, 0, 0},
    {"enemy, own conquered land in a main direction", {"...", "a2.", "..."}, 1, AI_TAG_ATTACK, 0, 0, 0},
    {"main direction before diagonal", {"a..", ".2a", "..."}, 1, AI_TAG_ATTACK, 0, 0, 0},
    {"enemy base touched diagonally", {"a..", ".2.", "..."}, 1, AI_TAG_NONE, 2, 0, 0},
    {"enemy base touched in a main direction", {"...", ".2.", ".a."}, 1, AI_TAG_ATTACK, 2, 0, 0},
    {"own square, conquered enemy in a main direction", {".b.", ".1.", "..."}, 1, AI_TAG_EXPOSED, 0, 0, 0},
    {"exposed before front", {".b.", "212", "..."}, 1, AI_TAG_EXPOSED, 0, 0, 0},
    {"own square, unconquered enemy in a main direction", {"...", ".12", "..."}, 1, AI_TAG_FRONT, 0, 0, 0},
    {"front before diagonal exposed", {"b..", ".12", "..."}, 1, AI_TAG_FRONT, 0, 0, 0},
    {"own square, conquered enemy diagonally", {"..b", ".1.", "..."}, 1, AI_TAG_DIAGONAL_EXPOSED, 0, 0, 0},
    {"diagonal exposed before diagonal front", {"2.b", ".1.", "..."}, 1, AI_TAG_DIAGONAL_EXPOSED, 0, 0, 0},
    {"own square, unconquered enemy diagonally", {"...", ".1.", "..2"}, 1, AI_TAG_DIAGONAL_FRONT, 0, 0, 0},
    {"own square among own land and water", {"1a1", ".1.", "111"}, 1, AI_TAG_INTERIOR, 0, 0, 0},
    {"a marked enemy neighbour does not count", {"...", ".1b", "..."}, 1, AI_TAG_INTERIOR, 0, 1, 0},
    {"a marked own conquered neighbour makes no target", {"...", "a2.", "..."}, 1, AI_TAG_NONE, 0, -1, 0},
    {"a later enemy slot that exposes the square wins", {".c.", "21.", "..."}, 1, AI_TAG_EXPOSED, 0, 0, 0},
};

TEST_F(AiTags, EachClassWithItsPrecedence) {
    for (const TagCase& c : TAG_CASES) {
        // Clears the previous case's moved base and pocket mark. It also puts the player count
        // back to 2, so the count is set after it.
        SetUp();
        game.player_count = 3;
        draw(10, 9, {c.rows[0], c.rows[1], c.rows[2]});
        if (c.base_at_centre) place_base(c.base_at_centre, 11, 10);
        if (c.marked_dx || c.marked_dy) set_pocket_mark(11 + c.marked_dx, 10 + c.marked_dy);
        EXPECT_EQ(compute_ai_tag(11, 10, c.viewer), c.expected) << c.what;
    }
}

TEST_F(AiTags, AlliesGiveNoThreatAndAreNoTargets) {
    game.player_count = 3;
    ally(1, 2);
    draw(10, 9, {
        "b2.",
        "b1c",
        "...",
    });
    // Slot 2's land, conquered or not, is no threat to slot 1: only slot 3 is.
    EXPECT_EQ(compute_ai_tag(11, 10, 1), AI_TAG_EXPOSED);
    // Removes slot 3's square. The allied squares at (10, 9), (11, 9) and (10, 10) remain, and the
    // tag still drops to INTERIOR.
    draw(12, 10, {"."});
    EXPECT_EQ(compute_ai_tag(11, 10, 1), AI_TAG_INTERIOR);
    // An ally's square is never a target, even beside one's own conquered land.
    draw(10, 12, {"a2"});
    EXPECT_EQ(compute_ai_tag(11, 12, 1), AI_TAG_NONE);
}

TEST_F(AiTags, InitClassifiesEverySquareOfTheActiveSlots) {
    game.player_count = 3;
    draw(10, 9, {
        "11a22",
        "1.b23",
        "1133c",
    });
    classify_all_squares();
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            for (int p = 1; p <= 3; ++p) ASSERT_EQ(get_ai_tag(x, y, p), compute_ai_tag(x, y, p)) << x << "," << y;
            // Slot 4's tags keep the stale mark that the fixture's reset gave them.
            ASSERT_EQ(get_ai_tag(x, y, 4), AI_TAG_STALE) << "slot 4 is not active";
        }
    EXPECT_EQ(get_ai_tag(13, 9, 1), AI_TAG_ATTACK);
    EXPECT_EQ(get_ai_tag(12, 11, 2), AI_TAG_ATTACK);
    // The same square differs by viewer: the conquered square of slot 2 at (12, 10) makes it a
    // target for slot 2 and a threatened square for its owner, slot 3.
    EXPECT_EQ(get_ai_tag(12, 11, 3), AI_TAG_EXPOSED);
}

TEST_F(AiTags, InitClassifiesAndLeavesTheScreenAsItWas) {
    draw(10, 9, {"a2"});
    const std::string before = headless::screen_text();
    init_computer_player();
    EXPECT_EQ(game.computer_ready, 1);
    EXPECT_EQ(get_ai_tag(11, 9, 1), AI_TAG_ATTACK);
    // For slot 2 the square is enemy land already conquered, which gives no target.
    EXPECT_EQ(get_ai_tag(10, 9, 2), AI_TAG_NONE);
    EXPECT_EQ(headless::screen_text(), before) << "the window is closed again";
}

TEST_F(AiTags, StaleTagsAreRefreshedAndOthersLeftAlone) {
    draw(10, 9, {"1b2"});
    classify_all_squares();
    set_ai_tag(10, 9, 1, AI_TAG_STALE);
    set_ai_tag(12, 9, 1, AI_TAG_INTERIOR);  // wrong on purpose, but not stale
    refresh_stale_ai_tags();
    // The conquered enemy square at (11, 9) touches it from the side.
    EXPECT_EQ(get_ai_tag(10, 9, 1), AI_TAG_EXPOSED);
    EXPECT_EQ(get_ai_tag(12, 9, 1), AI_TAG_INTERIOR);
}

TEST_F(AiTags, StaleTagsOfEveryActiveSlotAreRefreshedWhateverTheirNeighboursHold) {
    std::mt19937 rng(5);
    // Owners come from four slots whatever the player count, so land of inactive slots is on the
    // board too.
    std::uniform_int_distribution<int> percent(0, 99), slot(1, 4), tag(0, 15);
    for (int players = 1; players <= MAX_PLAYERS; ++players) {
        game.player_count = static_cast<int16_t>(players);
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
                if (percent(rng) < 70) set_owner(x, y, slot(rng));
                if (percent(rng) < 40) set_conquered(x, y);
                for (int p = 1; p <= MAX_PLAYERS; ++p)
                    set_ai_tag(x, y, p, percent(rng) < 30 ? AI_TAG_STALE : tag(rng));
            }
        // The tags are copied before the refresh because the expectation depends on which were
        // stale. Coordinates and slots index the array directly, hence the extra room.
        uint16_t before[BOARD_MAX_X + 2][BOARD_MAX_Y + 2][MAX_PLAYERS + 1];
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
                for (int p = 1; p <= MAX_PLAYERS; ++p) before[x][y][p] = static_cast<uint16_t>(get_ai_tag(x, y, p));
        refresh_stale_ai_tags();
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
                for (int p = 1; p <= MAX_PLAYERS; ++p) {
                    // A slot above the player count must keep its tag, even a stale one.
                    bool refreshed = p <= players && before[x][y][p] == AI_TAG_STALE;
                    int expected = refreshed ? compute_ai_tag(x, y, p) : before[x][y][p];
                    ASSERT_EQ(get_ai_tag(x, y, p), expected)
                        << players << " players, slot " << p << " at " << x << "," << y;
                }
    }
}

TEST_F(AiTags, RefreshAroundCoversTheBlockForAllFourSlotsAndSkipsTheEdge) {
    draw(1, 4, {"1a", "22"});
    // Marks one column and one row more than the block reaches, so that a refresh going too far
    // would show.
    for (int p = 1; p <= 4; ++p)
        for (int y = 4; y <= 6; ++y)
            for (int x = 1; x <= 3; ++x) set_ai_tag(x, y, p, AI_TAG_STALE);
    refresh_ai_tags_around(1, 4);
    for (int p = 1; p <= 4; ++p)
        for (int y = 4; y <= 5; ++y)
            for (int x = 1; x <= 2; ++x) EXPECT_EQ(get_ai_tag(x, y, p), compute_ai_tag(x, y, p)) << x << y << p;
    // Slot 1's conquered square at (2, 4) is diagonal to (1, 5) but directly above (2, 5), hence
    // the two different tags.
    EXPECT_EQ(get_ai_tag(1, 5, 1), AI_TAG_GUERRILLA);
    EXPECT_EQ(get_ai_tag(2, 5, 1), AI_TAG_ATTACK);
    EXPECT_EQ(get_ai_tag(3, 4, 1), AI_TAG_STALE) << "outside the block";
}

TEST_F(AiTags, HumanCrossesTeachEverySlotThatSeesTheSquare) {
    draw(10, 9, {"a22.", "...."});
    game.player_count = 2;
    player[1].player_type = 0;
    classify_all_squares();
    // Crosses are numbered from 1; entry 0 is not used.
    crosses[1] = {11, 9};
    crosses[2] = {12, 9};
    game.cross_count = 2;
    // A cross adds one to the value of each slot whose tag for that square is not NONE, whether
    // the slot attacks there or defends.
    learn_from_human_crosses(1);
    EXPECT_EQ(get_ai_value(11, 9, 1), 1);  // tag 2 for slot 1
    EXPECT_EQ(get_ai_value(11, 9, 2), 1);  // tag 3 for slot 2
    EXPECT_EQ(get_ai_value(12, 9, 1), 0);  // tag 0 for slot 1
    EXPECT_EQ(get_ai_value(12, 9, 2), 1);  // tag 7 for slot 2
    player[1].player_type = 3;
    learn_from_human_crosses(1);
    EXPECT_EQ(get_ai_value(11, 9, 1), 1) << "a computer player's conquests teach nothing";
}

TEST_F(AiTags, LearnedValuesStopAt4095AndHalveAtTheRoundChange) {
    draw(10, 9, {"a2"});
    classify_all_squares();
    // Starts one below the limit, so the first call reaches 4095 and the second has to leave it
    // there.
    set_ai_value(11, 9, 1, 4094);
    crosses[1] = {11, 9};
    game.cross_count = 1;
    learn_from_human_crosses(1);
    learn_from_human_crosses(1);
    EXPECT_EQ(get_ai_value(11, 9, 1), 4095);
    EXPECT_EQ(get_ai_tag(11, 9, 1), AI_TAG_ATTACK) << "the value never spills into the tag";
    set_ai_value(10, 9, 2, 7);
    decay_ai_values();
    // Halving rounds down: 4095 becomes 2047 and 7 becomes 3. Slot 2's value at (10, 9) is halved
    // although its tag there is NONE.
    EXPECT_EQ(get_ai_value(11, 9, 1), 2047);
    EXPECT_EQ(get_ai_value(10, 9, 2), 3);
    EXPECT_EQ(get_ai_tag(11, 9, 1), AI_TAG_ATTACK);
}

}  // namespace
