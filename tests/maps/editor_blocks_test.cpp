// Block points and the block: their glyphs, filling and erasing.
#include "tests/maps/editor_fixture.h"

#include "screens/board_display.h"

namespace {

// Sums the comparison itself, so each square held by p adds 1. The bounds are inclusive: (27,
// 13)-(31, 15) is 5 by 3, or 15 squares. Owner 0 counts water. The tests below queue keys and
// probes first. Nothing in that script happens until run_editor_to_end() runs the editor, so
// checks inside a probe see the board midway and those after the run see the result.
int count_owned(int x0, int y0, int x1, int y1, int p) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += square_owner(x, y) == p;
    return n;
}

TEST_F(EditorTest, BlockPointsShowTheirGlyphsAndTheDoubleGlyphWhenTheyMeet) {
    players(2);
    land(10, 13, 12, 15, 1);
    // From the base at (11, 14): point 1 at (10, 14) on land, point 2 at (13, 15) on water.
    headless::keys({ext(SCAN_LEFT), ext(SCAN_PGUP), ext(SCAN_RIGHT), ext(SCAN_RIGHT),
                    ext(SCAN_RIGHT), ext(SCAN_DOWN), ext(SCAN_PGDN), ext(SCAN_HOME)});
    expect_glyph(10, 14, GLYPH_BLOCK_FIRST);
    expect_glyph(13, 15, GLYPH_BLOCK_SECOND);
    headless::probe([] {
        EXPECT_EQ(block_point_at(10, 14), 1);
        EXPECT_EQ(block_point_at(13, 15), 2);
        EXPECT_EQ(headless::background_at(10, 14), default_colours[1][0]);  // on the owner's colour
        EXPECT_EQ(headless::foreground_at(10, 14), 7);
        EXPECT_EQ(headless::background_at(13, 15), 0);  // on water: black
    });
    // Both points on the base: the double glyph, white there.
    headless::keys({ext(SCAN_PGUP), ext(SCAN_PGDN), ext(SCAN_RIGHT)});
    // Home brought the cursor back to the base before these keys, so both points land on (11, 14).
    // Moving a point must also redraw the square it left: (10, 14) returns to land and (13, 15) to
    // water.
    expect_glyph(11, 14, GLYPH_BLOCK_BOTH);
    expect_glyph(10, 14, GLYPH_LAND);
    expect_glyph(13, 15, GLYPH_WATER);
    headless::probe([] {
        // The result works as two bits: 1 for point 1, 2 for point 2, 3 where they share a square.
        EXPECT_EQ(block_point_at(11, 14), 3);
        EXPECT_EQ(headless::foreground_at(11, 14), 15);
    });
    // Point 1 moves away: the shared square shows point 2 again.
    headless::keys({ext(SCAN_PGUP), ext(SCAN_DOWN)});
    expect_glyph(11, 14, GLYPH_BLOCK_SECOND);
    expect_glyph(12, 14, GLYPH_BLOCK_FIRST);
    // End clears both: the base and the land come back.
    headless::keys({ext(SCAN_END)});
    expect_glyph(11, 14, GLYPH_BASE);
    expect_glyph(12, 14, GLYPH_LAND);
    run_editor_to_end();
    // Cleared points rest together at (0, 0), off the board, so 3 there means that neither is set.
    EXPECT_EQ(block_point_at(0, 0), 3);
}

TEST_F(EditorTest, LeavingTheEditorClearsTheBlockPoints) {
    players(2);
    run({ext(SCAN_RIGHT), ext(SCAN_PGUP), ext(SCAN_RIGHT), ext(SCAN_PGDN)});
    EXPECT_EQ(block_point_at(0, 0), 3);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_WATER);
    EXPECT_EQ(headless::char_at_cell(13, 14), GLYPH_WATER);
}

TEST_F(EditorTest, InsAndDelNeedBothBlockPoints) {
    players(2);
    for (int key : {ext(SCAN_INS), ext(SCAN_DEL)}) {
        headless::key(key);
        expect_message("Laita molemmat blokkipisteet");
    }
    headless::keys({ext(SCAN_PGUP), ext(SCAN_RIGHT), ext(SCAN_INS)});  // only point 1
    expect_message("Laita molemmat blokkipisteet");
    headless::keys({ext(SCAN_END), ext(SCAN_PGDN), ext(SCAN_DOWN), ext(SCAN_DEL)});  // only point 2
    expect_message("Laita molemmat blokkipisteet");
    run_editor_to_end();
    // One square each, the base, over the whole board: none of the refused keys painted or erased
    // anything.
    EXPECT_EQ(count_owned(1, 4, 40, 24, 1), 1);
    EXPECT_EQ(count_owned(1, 4, 40, 24, 2), 1);
}

TEST_F(EditorTest, ABlockWithPoint1RightOfOrBelowPoint2ChangesNothingSilently) {
    struct Case {
        // One axis out of order is enough: (1, -1) puts point 1 above but to the right, (-1, 1) to
        // the left but below.
        int dx, dy;  // from point 2 to point 1
    } cases[] = {{1, 0}, {0, 1}, {2, 3}, {1, -1}, {-1, 1}};
    for (const Case& c : cases) {
        SetUp();
        headless::record_tones();
        land(5, 5, 20, 20, 2);
        // Must follow land(), which would otherwise give player 1's base square to player 2. That
        // base is the one square taken off the 16 * 16 below.
        players(2);
        // Point 2 at the base (11, 14), point 1 beside it.
        headless::key(ext(SCAN_PGDN));
        walk(11, 14, 11 + c.dx, 14 + c.dy);
        // Del runs as player 2 and Ins as player 1, so either would change the count of player 2's
        // land if the block were accepted.
        headless::keys({ext(SCAN_PGUP), '2', ext(SCAN_DEL), '1', ext(SCAN_INS)});
        headless::probe([] { EXPECT_EQ(headless::row_text(13).find("Laita"), std::string::npos); });
        run_editor_to_end();
        EXPECT_EQ(count_owned(5, 5, 20, 20, 2), 16 * 16 - 1) << c.dx << "," << c.dy;
        EXPECT_TRUE(headless::tones().empty()) << c.dx << "," << c.dy;
    }
}

TEST_F(EditorTest, FillingAndErasingABlockKeepItsBasesAndItsPoints) {
    players(2);
    land(28, 12, 32, 16, 2);
    // The block (27, 13)-(31, 15) around player 2's base at (30, 14).
    walk(11, 14, 27, 13);
    headless::key(ext(SCAN_PGUP));
    walk(27, 13, 31, 15);
    headless::keys({ext(SCAN_PGDN), ext(SCAN_INS)});
    headless::probe([] {
        // The block has 5 * 3 = 15 squares. Player 2's base is left out, so 14 change hands, among
        // them column 27, which was water.
        EXPECT_EQ(count_owned(27, 13, 31, 15, 1), 14);
        EXPECT_EQ(square_owner(30, 14), 2);
        EXPECT_TRUE(base_at(2, 30, 14));
        EXPECT_EQ(headless::char_at_cell(30, 14), GLYPH_BASE);
        // The square under point 1 is painted too, but the point's glyph stays on top of it.
        EXPECT_EQ(headless::char_at_cell(27, 13), GLYPH_BLOCK_FIRST);
        EXPECT_EQ(headless::char_at_cell(28, 14), GLYPH_LAND);
        EXPECT_EQ(headless::foreground_at(28, 14), default_colours[1][0]);
        EXPECT_EQ(count_owned(28, 12, 32, 12, 2), 5);  // outside the block
        EXPECT_EQ(count_owned(32, 12, 32, 16, 2), 5);
    });
    // No new points are set: Del works on the same block because Ins left both in place.
    headless::key(ext(SCAN_DEL));
    headless::probe([] {
        EXPECT_EQ(count_owned(27, 13, 31, 15, 0), 14);
        EXPECT_EQ(square_owner(30, 14), 2);
        EXPECT_EQ(headless::char_at_cell(29, 14), GLYPH_WATER);
        EXPECT_EQ(headless::char_at_cell(27, 13), GLYPH_BLOCK_FIRST);
        EXPECT_EQ(block_point_at(27, 13), 1);
        EXPECT_EQ(count_owned(28, 16, 32, 16, 2), 5);
    });
    run_editor_to_end();
}

TEST_F(EditorTest, FillingPaintsConqueredSquaresUnconquered) {
    players(2);
    set_owner(5, 5, 2);
    headless::probe([] { set_conquered(5, 5); });  // after the start made everything unconquered
    walk(11, 14, 5, 5);
    // Both points on one square make a valid block of 1 by 1, as equal coordinates are not out of
    // order.
    headless::keys({ext(SCAN_PGUP), ext(SCAN_PGDN), ext(SCAN_INS)});
    run_editor_to_end();
    EXPECT_EQ(square_owner(5, 5), 1);
    EXPECT_EQ(is_conquered(5, 5), 0);
}

}  // namespace
