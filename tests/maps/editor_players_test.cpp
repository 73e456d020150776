// Choosing the colour of a new player, adding and removing players.
#include "tests/maps/editor_fixture.h"

#include "tui/cp437.h"

namespace {

// Counts the squares of an inclusive rectangle held by slot p, 0 being water. Ownership is stored
// by slot number, so after a removal the same land must be looked for under its new number.
int count_owned(int x0, int y0, int x1, int y1, int p) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += square_owner(x, y) == p;
    return n;
}

// Slots 1 to 3 use default colours 2, 1 and 4, which leaves 3 as the first free one. The new
// player therefore gets slot 4 but the name and colours of default 3. Its base goes under the
// cursor, one step right of player 1's base at (13, 7).
TEST_F(EditorTest, ANewFourthPlayerTakesTheFirstFreeDefaultColourAndItsName) {
    game.player_count = 3;
    slot(1, 2, 13, 7);
    slot(2, 1, 28, 7);
    slot(3, 4, 28, 21);
    player[4].player_type = 3;
    allied[4][2] = allied[2][4] = 1;
    headless::keys({ext(SCAN_RIGHT), ext(SCAN_CTRL_HOME)});
    headless::probe([] {
        EXPECT_EQ(headless::row_text(2), "  Pelaajien LKM: 4   Pelaaja: Vihreä    ");
        EXPECT_EQ(headless::background_at(1, 1), 2);
    });
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 4);
    // The stored name is compared in the game's own character set, hence _cp, while row_text()
    // above is matched against the plain literal.
    EXPECT_STREQ(player[4].name, "Vihreä"_cp);
    EXPECT_EQ(player[4].colour_unconquered, 2);
    EXPECT_EQ(player[4].colour_conquered, 10);
    EXPECT_TRUE(base_at(4, 14, 7));
    EXPECT_EQ(square_owner(14, 7), 4);
    EXPECT_EQ(headless::char_at_cell(14, 7), GLYPH_BASE);
    EXPECT_EQ(headless::foreground_at(14, 7), 2);
    // What slot 4 had before stays.
    EXPECT_EQ(player[4].player_type, 3);
    EXPECT_EQ(allied[4][2], 1);
}

TEST_F(EditorTest, ThePlayerAddedToAnEmptyMapIsTheFirstDefaultPlayer) {
    game.player_count = 0;
    set_owner(1, 4, 0);
    headless::keys({ext(SCAN_CTRL_HOME)});
    headless::probe([] { EXPECT_EQ(game.current_player, 1); });
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 1);
    EXPECT_STREQ(player[1].name, "Punainen");
    EXPECT_EQ(player[1].colour_unconquered, 4);
    // No arrow key was sent, so the base shows where the cursor starts on an empty map: (1, 4),
    // the top left square of the board.
    EXPECT_TRUE(base_at(1, 1, 4));
    EXPECT_EQ(square_owner(1, 4), 1);
}

TEST_F(EditorTest, AFifthPlayerIsRefused) {
    players(4);
    // The step right takes the cursor off player 1's base, so that the refusal comes from the
    // player count and not from the base under the cursor.
    headless::keys({ext(SCAN_RIGHT), ext(SCAN_CTRL_HOME)});
    expect_message("Pelaajia on jo maksimimäärä");
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 4);
    EXPECT_EQ(square_owner(14, 7), 0);
}

TEST_F(EditorTest, APlayerIsNotAddedOnABase) {
    players(2);
    headless::keys({ext(SCAN_CTRL_HOME)});
    expect_message("Kursori tukikohdan päällä");
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 2);
    EXPECT_EQ(square_owner(11, 14), 1);
}

TEST_F(EditorTest, WithAllFourColoursInUseTheErrorWindowIsShownAndNoColourFound) {
    players(4);
    // The editor does not run here. The probe and the Enter must be queued before
    // find_free_colour() is called, because that call shows the window and reads the key that
    // closes it.
    headless::probe([] {
        EXPECT_NE(headless::row_text(13).find("Yhtään käyttämätöntä väriä ei löydy"), std::string::npos)
            << headless::row_text(13);
        EXPECT_NE(headless::row_text(12).find("Virhe:"), std::string::npos);
    });
    headless::key(KEY_ENTER);
    // Default slots count from 1, so 0 is free to mean that none was found.
    EXPECT_EQ(find_free_colour(), 0);
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(EditorTest, TheFreeColourIsTheFirstDefaultSlotNoActivePlayerUses) {
    struct Case {
        int count, c1, c2, c3, expected;
    } cases[] = {
        {0, 0, 0, 0, 1}, {1, 1, 0, 0, 2}, {2, 2, 1, 0, 3}, {3, 4, 2, 1, 3}, {3, 3, 2, 1, 4},
    };
    for (const Case& c : cases) {
        SetUp();
        game.player_count = static_cast<int16_t>(c.count);
        int colour_slots[4] = {0, c.c1, c.c2, c.c3};
        for (int i = 1; i <= c.count; ++i) slot(i, colour_slots[i], i, 5);
        // An inactive slot's colour does not count.
        player[4].colour_unconquered = default_colours[c.expected][0];
        EXPECT_EQ(find_free_colour(), c.expected) << c.count << ": " << c.c1 << c.c2 << c.c3;
    }
}

// Each player has a block of 7 * 5 = 35 squares around its base. Removing slot 2 turns its land to
// water and moves slots 3 and 4 down to 2 and 3. Everything kept by slot number has to move along:
// land, base, name, colours, player type and both indexes of the alliances.
TEST_F(EditorTest, RemovingPlayer2Of4RenumbersTheOthersAndTheirLand) {
    land(10, 5, 16, 9, 1);
    land(25, 5, 31, 9, 2);
    land(25, 19, 31, 23, 3);
    land(10, 19, 16, 23, 4);
    players(4);
    player[3].player_type = 2;
    player[4].player_type = 5;
    allied[3][4] = allied[4][3] = 1;
    headless::keys({'2', ext(SCAN_CTRL_END)});
    headless::probe([] {
        EXPECT_EQ(game.current_player, 2);
        EXPECT_EQ(game.cursor_x, 28);  // the base of the new slot 2
        EXPECT_EQ(game.cursor_y, 21);
        EXPECT_EQ(headless::row_text(2), "  Pelaajien LKM: 3   Pelaaja: Vihreä    ");
    });
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 3);
    EXPECT_EQ(count_owned(25, 5, 31, 9, 0), 35);
    EXPECT_EQ(headless::char_at_cell(28, 7), GLYPH_WATER);
    EXPECT_EQ(headless::char_at_cell(27, 6), GLYPH_WATER);
    EXPECT_EQ(count_owned(25, 19, 31, 23, 2), 35);
    EXPECT_EQ(count_owned(10, 19, 16, 23, 3), 35);
    EXPECT_EQ(count_owned(10, 5, 16, 9, 1), 35);
    EXPECT_STREQ(player[2].name, "Vihreä"_cp);
    EXPECT_EQ(player[2].colour_unconquered, 2);
    EXPECT_TRUE(base_at(2, 28, 21));
    EXPECT_EQ(player[2].player_type, 2);
    EXPECT_STREQ(player[3].name, "Violetti");
    EXPECT_TRUE(base_at(3, 13, 21));
    EXPECT_EQ(player[3].player_type, 5);
    // The alliance of 3 and 4 is now that of 2 and 3. The old entry must be cleared, or it would
    // pass to a player added later as slot 4.
    EXPECT_EQ(allied[2][3], 1);
    EXPECT_EQ(allied[3][4], 0);
    EXPECT_EQ(headless::char_at_cell(28, 21), GLYPH_BASE);
    EXPECT_EQ(headless::foreground_at(26, 20), 2);  // the land keeps its look
}

TEST_F(EditorTest, ABaseTakenByTheRemovedPlayerGoesBackToItsOwnPlayer) {
    // A turn left after a draw took an enemy base: the base stands on the
    // mover's land until the turn ends.
    struct Case {
        // In {3, 1, 3, 2} player 1 holds the base of player 3. Once slot 1 is gone, player 3 is
        // slot 2, so the square must become 2 and neither water nor 3.
        int count, taker, base_of, owner_after;  // owner_after: the base's slot once renumbered
    } cases[] = {{2, 2, 1, 1}, {3, 1, 3, 2}, {3, 2, 1, 1}};
    for (const Case& c : cases) {
        SetUp();
        players(c.count);
        int bx = player[c.base_of].base_x, by = player[c.base_of].base_y;
        // Has to come after players(), which gives each base square to its own player.
        set_owner(bx, by, c.taker);
        headless::keys({'0' + c.taker, ext(SCAN_CTRL_END)});
        run_editor_to_end();
        EXPECT_EQ(game.player_count, c.count - 1);
        EXPECT_EQ(base_owner_at(bx, by), c.owner_after) << c.taker << " took " << c.base_of;
        EXPECT_EQ(square_owner(bx, by), c.owner_after) << c.taker << " took " << c.base_of;
        EXPECT_EQ(headless::char_at_cell(bx, by), GLYPH_BASE);
        // No square may keep a number above the new player count, since that slot is no longer in
        // play.
        for (int x = 1; x <= 40; ++x)
            for (int y = 4; y <= 24; ++y) ASSERT_LE(square_owner(x, y), game.player_count) << x << "," << y;
    }
}

TEST_F(EditorTest, RemovingTheHighestSlotMakesSlot1Current) {
    // This land covers player 2's base at (20, 7). players() then gives that square back to player
    // 2, so it must survive when the rest of the block turns to water.
    land(20, 5, 22, 8, 3);
    players(3);
    headless::keys({'3', ext(SCAN_CTRL_END)});
    headless::probe([] {
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(game.cursor_x, 10);
        EXPECT_EQ(game.cursor_y, 21);
    });
    run_editor_to_end();
    EXPECT_EQ(game.player_count, 2);
    EXPECT_EQ(count_owned(1, 4, 40, 24, 3), 0);
    EXPECT_EQ(square_owner(30, 21), 0);
    EXPECT_EQ(square_owner(20, 7), 2);
}

TEST_F(EditorTest, RemovingTheLastPlayerAndAddingOneBack) {
    game.player_count = 1;
    slot(1, 1, 8, 8);
    land(7, 7, 9, 9, 1);
    headless::keys({ext(SCAN_CTRL_END)});
    // With no players left the name field is blank and the base square is water too, but slot 1
    // still holds its old base position, which places the cursor.
    headless::probe([] {
        EXPECT_EQ(game.player_count, 0);
        EXPECT_EQ(headless::row_text(2), "  Pelaajien LKM: 0   Pelaaja:           ");
        EXPECT_EQ(count_owned(7, 7, 9, 9, 0), 9);
        EXPECT_EQ(game.cursor_x, 8);  // slot 1's base position
        EXPECT_EQ(game.cursor_y, 8);
    });
    // Enter on (7, 8) would paint if there were a player. Back on (8, 8) the new player is
    // accepted, as the leftover position of slot 1 no longer counts as a base.
    headless::keys({ext(SCAN_LEFT), KEY_ENTER, ext(SCAN_RIGHT), ext(SCAN_CTRL_HOME)});
    run_editor_to_end();
    EXPECT_EQ(square_owner(7, 8), 0);  // nothing is painted without players
    EXPECT_EQ(game.player_count, 1);
    EXPECT_TRUE(base_at(1, 8, 8));
    EXPECT_EQ(square_owner(8, 8), 1);
}

TEST_F(EditorTest, RemovingWithNoPlayersShowsAMessageAndTheCursorStaysOnTheBoard) {
    struct Case {
        int base_x, base_y, cursor_x, cursor_y;
    } cases[] = {{5, 6, 5, 6}, {0, 0, 1, 4}};
    for (const Case& c : cases) {
        SetUp();
        game.player_count = 0;
        player[1].base_x = static_cast<int16_t>(c.base_x);
        player[1].base_y = static_cast<int16_t>(c.base_y);
        // The arrows first move the cursor away, so that its return can be seen in the probe.
        headless::keys({ext(SCAN_RIGHT), ext(SCAN_DOWN), ext(SCAN_CTRL_END)});
        expect_message("Ei pelaajia");
        headless::probe([c] {
            EXPECT_EQ(game.cursor_x, c.cursor_x);
            EXPECT_EQ(game.cursor_y, c.cursor_y);
            EXPECT_EQ(game.cursor_on_board, 1);
        });
        run_editor_to_end();
        EXPECT_EQ(game.player_count, 0);
    }
}

}  // namespace
