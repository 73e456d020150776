/*
 * Checks the trace that writes scores over the board while the computer thinks. One test covers
 * how a number becomes a character and a colour, two let square_score draw as a side effect and
 * read the screen cells back, and the last covers the key read after a pass. The globals
 * computer_trace and trace_kind decide whether and what is drawn, so the tests set them before
 * scoring.
 */
#include "computer/trace.h"

#include "computer/ai_tags.h"
#include "computer/evaluation.h"
#include "computer/square_score.h"
#include "tests/computer/computer_fixture.h"
#include "tui/keyboard.h"
#include "tui/toolkit_settings.h"

namespace {

using Trace = ComputerTest;

TEST_F(Trace, CharacterAndColourFollowTheValue) {
    // Below 50 in size the character is the last digit, with '-' for 0, so the colour has to tell
    // 3 from 23. From 50 on it is '*'. The sign is not shown by the character.
    struct { int v; int ch; int colour; } cases[] = {
        {0, '-', 7},   {7, '7', 7},    {-3, '3', 7},   {10, '0', 15}, {15, '5', 15}, {23, '3', 14},
        {38, '8', 9},  {49, '9', 12},  {50, '*', 12},  {57, '*', 12}, {-57, '*', 12}, {-12, '2', 12},
    };
    for (auto c : cases) {
        EXPECT_EQ(trace_char(c.v), c.ch) << c.v;
        EXPECT_EQ(trace_colour(c.v), c.colour) << c.v;
    }
}

TEST_F(Trace, ScoredSquaresAreWrittenOverTheBoardByKind) {
    game.current_player = 1;
    toolkit_settings.computer_trace = 1;
    draw(10, 9, {"a2", "1."});
    draw(20, 9, {"111", "111", "111"});
    place_base(1, 10, 10);
    classify_all_squares();
    ASSERT_EQ(get_ai_tag(11, 9, 1), AI_TAG_ATTACK);
    ASSERT_EQ(get_ai_tag(21, 10, 1), AI_TAG_INTERIOR);
    // Score 62: weight 12, neighbours 0.42 rounded to 0, the base next to it 50.
    struct { int kind; int at_attack; int colour; } kinds[] = {
        {0, '*', 12}, {1, '2', 15}, {2, '2', 15}, {3, '*', 12}, {4, '-', 7}};
    for (auto k : kinds) {
        trace_kind = k.kind;
        square_score(11, 9, AI_TAG_ATTACK);
        EXPECT_EQ(headless::char_at_cell(11, 9), k.at_attack) << k.kind;
        EXPECT_EQ(headless::foreground_at(11, 9), k.colour) << k.kind;
        EXPECT_EQ(headless::background_at(11, 9), player[2].colour_unconquered);
    }
    trace_kind = 0;
    // A score of 0 is still drawn, as '-', when the square has a tag.
    EXPECT_EQ(square_score(21, 10, AI_TAG_INTERIOR), 0.0f);
    EXPECT_EQ(headless::char_at_cell(21, 10), '-');
    EXPECT_EQ(headless::foreground_at(21, 10), 7);
    EXPECT_EQ(headless::background_at(21, 10), player[1].colour_unconquered);
    int before = headless::char_at_cell(10, 9);
    square_score(10, 9, AI_TAG_NONE);  // tag 0 is never traced
    EXPECT_EQ(headless::char_at_cell(10, 9), before);
}

TEST_F(Trace, AGuerrillaTargetIsNotTraced) {
    game.current_player = 1;
    toolkit_settings.computer_trace = 1;
    draw(10, 9, {"a.", ".2"});
    classify_all_squares();
    int before = headless::char_at_cell(11, 10);
    EXPECT_GT(square_score(11, 10, AI_TAG_GUERRILLA), 0.0f);
    EXPECT_EQ(headless::char_at_cell(11, 10), before);
}

TEST_F(Trace, TheKeyAfterAPassChoosesTheKindOrSwitchesTheTraceOff) {
    struct { int key; int trace_after; int kind_after; } cases[] = {
        {'3', 1, 3}, {'0', 1, 0}, {'4', 1, 4}, {'t', 1, 2}, {'T', 1, 2}, {'5', 0, 2}, {'x', 0, 2},
        {ext(SCAN_F1), 0, 2},
    };
    for (auto c : cases) {
        toolkit_settings.computer_trace = 1;
        trace_kind = 2;
        // The 'z' is a marker: if the pass took too many or too few bytes, the read at the end
        // would not return it.
        headless::keys({c.key, 'z'});
        end_trace_pass();
        EXPECT_EQ(toolkit_settings.computer_trace, c.trace_after) << c.key;
        EXPECT_EQ(trace_kind, c.kind_after) << c.key;
        // Both bytes of an extended key are taken: the next key is the next one typed.
        EXPECT_EQ(read_console_key(), 'z') << c.key;
    }
}

}  // namespace
