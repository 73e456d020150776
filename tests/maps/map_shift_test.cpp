// Shifting the whole map by one square with Ctrl-V, Ctrl-O, Ctrl-Y, Ctrl-A.
#include "tests/maps/editor_fixture.h"

namespace {

// A key and the direction it moves the map: the square x,y receives what stood at x - dx, y - dy.
struct Shift {
    int key, dx, dy;
};
const Shift SHIFTS[] = {
    {KEY_CTRL_V, -1, 0}, {KEY_CTRL_O, 1, 0}, {KEY_CTRL_Y, 0, -1}, {KEY_CTRL_A, 0, 1},
};

int16_t owners_before[BOARD_MAX_X + 2][BOARD_MAX_Y + 2];

// Call this after the slot calls, because placing a base also changes the owner of its square.
void remember_owners() {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) owners_before[x][y] = board[x][y].owner;
}

// A map with land of three players reaching every edge, its bases inside.
void edge_to_edge_map() {
    // One step in any main direction changes the remainder, so neighbouring squares always differ
    // in owner and a shift that failed to move a square would show. Remainder 0 leaves water.
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) set_owner(x, y, (x * 7 + y * 3) % 4);
}

TEST_F(EditorTest, EachShiftMovesOwnersAndBasesByOneAndLetsWaterIn) {
    for (const Shift& s : SHIFTS) {
        // Called by hand, since the test framework runs it only once per test and not once per
        // pass of this loop.
        SetUp();
        edge_to_edge_map();
        game.player_count = 3;
        slot(1, 1, 10, 10);
        slot(2, 2, 20, 15);
        slot(3, 3, 33, 20);
        remember_owners();
        // Set from a probe, so that it happens while the editor is running and before the shift
        // key is handled.
        headless::probe([] { set_conquered(6, 6); });
        headless::key(s.key);
        run_editor_to_end();
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
                // For Ctrl-V, with dx = -1, square 5,10 takes its owner from 6,10, while 40,10
                // would take it from 41,10, which is off the board and therefore gives water.
                int sx = x - s.dx, sy = y - s.dy;
                int expected = on_board(sx, sy) ? owners_before[sx][sy] : 0;
                ASSERT_EQ(square_owner(x, y), expected) << "key " << s.key << " square " << x << "," << y;
                int glyph = base_owner_at(x, y) ? GLYPH_BASE : expected ? GLYPH_LAND : GLYPH_WATER;
                ASSERT_EQ(headless::char_at_cell(x, y), glyph) << "key " << s.key << " square " << x << "," << y;
            }
        EXPECT_TRUE(base_at(1, 10 + s.dx, 10 + s.dy));
        EXPECT_TRUE(base_at(2, 20 + s.dx, 15 + s.dy));
        EXPECT_TRUE(base_at(3, 33 + s.dx, 20 + s.dy));
        EXPECT_EQ(square_owner(10 + s.dx, 10 + s.dy), 1);
        // Only owners move: the conquered flag stays on its square.
        EXPECT_EQ(is_conquered(6, 6), 1);
        EXPECT_EQ(is_conquered(6 + s.dx, 6 + s.dy), 0);
    }
}

TEST_F(EditorTest, ABaseAtTheEdgeStaysAndKeepsItsSquare) {
    struct Case {
        int key, base_x, base_y;
    } cases[] = {
        {KEY_CTRL_V, 1, 10}, {KEY_CTRL_O, 40, 10}, {KEY_CTRL_Y, 10, 4}, {KEY_CTRL_A, 10, 24},
    };
    for (const Case& c : cases) {
        SetUp();
        edge_to_edge_map();
        game.player_count = 2;
        slot(1, 1, c.base_x, c.base_y);
        slot(2, 2, 20, 14);
        run({c.key});
        EXPECT_TRUE(base_at(1, c.base_x, c.base_y)) << c.key;
        // With Ctrl-V the pattern's square 2,10 has (14 + 30) % 4 = 0, water, and would slide onto
        // the base at 1,10. The base square has to keep its owner instead.
        EXPECT_EQ(square_owner(c.base_x, c.base_y), 1) << c.key;
        EXPECT_EQ(headless::char_at_cell(c.base_x, c.base_y), GLYPH_BASE) << c.key;
    }
}

TEST_F(EditorTest, AShiftThatWouldPutABaseOnAnotherIsRefused) {
    // The base on the edge cannot move, while the one just inside would move onto it: with Ctrl-V
    // the base at 2,10 would land on 1,10.
    struct Case {
        int key, edge_x, edge_y, next_x, next_y;
    } cases[] = {
        {KEY_CTRL_V, 1, 10, 2, 10},
        {KEY_CTRL_O, 40, 10, 39, 10},
        {KEY_CTRL_Y, 10, 4, 10, 5},
        {KEY_CTRL_A, 10, 24, 10, 23},
    };
    for (const Case& c : cases) {
        SetUp();
        edge_to_edge_map();
        game.player_count = 3;
        slot(1, 1, 20, 14);
        slot(2, 2, c.edge_x, c.edge_y);
        slot(3, 3, c.next_x, c.next_y);
        remember_owners();
        // Block points stay as well: nothing changes.
        headless::keys({ext(SCAN_PGUP), c.key});
        expect_message("Tukikohdat menisivät päällekkäin");
        // PgUp set the first block point at the cursor, on player 1's base. It is still there
        // after the refusal, unlike after a shift that goes through.
        headless::probe([] { EXPECT_EQ(block_point_at(20, 14), 1); });
        run_editor_to_end();
        EXPECT_TRUE(base_at(2, c.edge_x, c.edge_y)) << c.key;
        EXPECT_TRUE(base_at(3, c.next_x, c.next_y)) << c.key;
        EXPECT_TRUE(base_at(1, 20, 14)) << c.key;
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
                ASSERT_EQ(square_owner(x, y), owners_before[x][y]) << "key " << c.key << " square " << x << "," << y;
    }
}

TEST_F(EditorTest, BasesSideBySideAlongTheEdgeMoveApart) {
    // Beside each other along the edge, not across it: the shift is fine.
    edge_to_edge_map();
    game.player_count = 2;
    slot(1, 1, 1, 10);
    slot(2, 2, 1, 11);
    // The first key takes both bases to column 2, the second back to column 1, and the third
    // leaves them standing at the edge.
    run({KEY_CTRL_O, KEY_CTRL_V, KEY_CTRL_V});
    EXPECT_TRUE(base_at(1, 1, 10));
    EXPECT_TRUE(base_at(2, 1, 11));
    EXPECT_EQ(square_owner(1, 10), 1);
    EXPECT_EQ(square_owner(1, 11), 2);
}

TEST_F(EditorTest, AShiftClearsTheBlockPoints) {
    players(2);
    headless::keys({ext(SCAN_PGUP), ext(SCAN_RIGHT), ext(SCAN_PGDN), KEY_CTRL_A});
    headless::probe([] {
        // Both block points are back at 0,0. The result combines 1 for the first point and 2 for
        // the second, giving 3.
        EXPECT_EQ(block_point_at(0, 0), 3);
        // The default base of player 1 at 11,14 has moved down one row and water has taken its old
        // square, with no block marker left on screen.
        EXPECT_EQ(headless::char_at_cell(11, 15), GLYPH_BASE);
        EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_WATER);
    });
    run_editor_to_end();
}

}  // namespace
