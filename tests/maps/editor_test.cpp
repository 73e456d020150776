// The editor's key loop: start and exit, the cursor, painting, bases,
// the current player, the help lines and the warning for other keys.
#include "tests/maps/editor_fixture.h"
#include "tui/toolkit_settings.h"

namespace {

// Slot 0 stays empty so that game.editor_help_line, which runs from 1 to 4, indexes the table
// directly. Each text is 39 characters wide and is compared with columns 1 to 39 of row 25.
const char* const HELP_LINES[5] = {
    "",
    " Enter Space 1-4 Ctrl-Enter (Tab=Lisää)",
    "   PgUp PgDw End Ins Del    (Tab=Lisää)",
    "     Ctrl-Home Ctrl-End     (Tab=Lisää)",
    "Ctrl-V Ctrl-O Ctrl-Y Ctrl-A (Tab=Lisää)",
};

TEST_F(EditorTest, StartsOnAFreshUnconqueredMapAndLeavesToTheMenuScreen) {
    players(2);
    land(1, 5, 5, 5, 2);
    set_conquered(2, 5);
    set_conquered(4, 5);
    game.current_player = 2;
    game.tries_left = 3;
    game.round_number = 7;
    game.editor_help_line = 3;
    game.cross_count = 1;
    crosses[1] = {3, 5};
    // A probe is queued like a key and runs when the editor reaches it, here before Esc. The
    // values set above all differ from the ones expected here, so a field the editor failed to
    // reset would show.
    headless::probe([] {
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(game.cross_count, 0);
        EXPECT_EQ(game.round_number, 1);
        EXPECT_EQ(is_conquered(2, 5), 0);
        EXPECT_EQ(is_conquered(4, 5), 0);
        EXPECT_EQ(game.cursor_x, 11);
        EXPECT_EQ(game.cursor_y, 14);
        EXPECT_EQ(game.cursor_on_board, 1);
        EXPECT_EQ(headless::row_text(1), "       K a r t t a e d i t o r i        ");
        EXPECT_EQ(headless::row_text(25, 1, 39), HELP_LINES[1]);
        EXPECT_EQ(headless::char_at_cell(3, 5), GLYPH_LAND);  // the cross is gone
        EXPECT_EQ(headless::foreground_at(2, 5), default_colours[2][0]);  // redrawn unconquered
    });
    headless::key(KEY_ESC);
    // The board is painted with the conquered colour and the cross before the editor starts. The
    // probe can then tell a real repaint from cells that merely happened to be right.
    draw_board();
    draw_square(3, 5, GLYPH_CROSS);
    EXPECT_EQ(headless::foreground_at(2, 5), default_colours[2][1]);
    EXPECT_EQ(run_editor(), CONTROL_MENU);
    EXPECT_EQ(headless::row_text(1).find("Kierros:"), 2u);  // the game's status panel again
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE);  // no cursor hole left behind
}

TEST_F(EditorTest, ABaseTakenInAnUnfinishedTurnGoesBackToItsPlayer) {
    players(2);
    // Only the square changes hands; player 2's base coordinates still point at (30, 14). That
    // mismatch is what the editor has to settle at its start.
    set_owner(30, 14, 1);  // player 1 took player 2's base and left the turn
    set_conquered(30, 14);
    game.current_player = 1;
    headless::probe([] {
        EXPECT_EQ(square_owner(30, 14), 2);
        EXPECT_EQ(is_conquered(30, 14), 0);
        EXPECT_EQ(headless::char_at_cell(30, 14), GLYPH_BASE);
        EXPECT_EQ(headless::foreground_at(30, 14), default_colours[2][0]);
    });
    run_editor_to_end();
    EXPECT_EQ(square_owner(30, 14), 2);
    EXPECT_EQ(square_owner(11, 14), 1);
}

TEST_F(EditorTest, F10LeavesLikeEsc) {
    players(2);
    // No Esc is queued, so F10 itself has to end the loop. The empty script afterwards shows that
    // the key was read.
    headless::key(ext(SCAN_F10));
    draw_board();
    EXPECT_EQ(run_editor(), CONTROL_MENU);
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(EditorTest, WithoutPlayersTheCursorStartsInTheTopLeftCornerAndNothingIsPainted) {
    game.player_count = 0;
    headless::probe([] {
        EXPECT_EQ(game.cursor_x, 1);
        EXPECT_EQ(game.cursor_y, 4);
    });
    // Right moves to (2, 4), then both painting keys are tried there. With no player to own the
    // square it must stay 0, and player 1 must not get a base.
    run({ext(SCAN_RIGHT), KEY_ENTER, KEY_CTRL_ENTER});
    EXPECT_EQ(square_owner(2, 4), 0);
    EXPECT_EQ(player[1].base_x, 0);
}

// The Ctrl arrows jump five columns, so the table goes 1, 6, 11 and back to 1. Left and Up at (1,
// 4) change nothing.
TEST_F(EditorTest, TheCursorStopsAtTheEdgesAndNeverEntersTheMoveBar) {
    game.player_count = 0;
    struct Step {
        int key, x, y;
    } steps[] = {
        {ext(SCAN_LEFT), 1, 4},        {ext(SCAN_UP), 1, 4},           {ext(SCAN_CTRL_RIGHT), 6, 4},
        {ext(SCAN_CTRL_RIGHT), 11, 4}, {ext(SCAN_CTRL_LEFT), 6, 4},    {ext(SCAN_CTRL_LEFT), 1, 4},
        {ext(SCAN_DOWN), 1, 5},        {ext(SCAN_RIGHT), 2, 5},
    };
    for (const Step& s : steps) {
        headless::key(s.key);
        // The step is captured by value because the probe runs later, inside run, when the loop
        // variable is gone.
        headless::probe([s] {
            EXPECT_EQ(game.cursor_x, s.x) << s.key;
            EXPECT_EQ(game.cursor_y, s.y) << s.key;
        });
    }
    // From (2, 5) eight jumps of five would reach column 42 and 25 steps down row 30. The cursor
    // has to stop at column 40 and row 24 instead, still on the board.
    for (int i = 0; i < 8; ++i) headless::key(ext(SCAN_CTRL_RIGHT));
    for (int i = 0; i < 25; ++i) headless::key(ext(SCAN_DOWN));
    headless::probe([] {
        EXPECT_EQ(game.cursor_x, 40);
        EXPECT_EQ(game.cursor_y, 24);
        EXPECT_EQ(game.cursor_on_board, 1);
    });
    run({ext(SCAN_RIGHT)});
    EXPECT_EQ(game.cursor_x, 40);
}

TEST_F(EditorTest, HomeTakesTheCursorToTheCurrentPlayersBase) {
    players(2);
    // Up first takes the cursor off any base row, so Home must really move it. Landing on (30, 14)
    // and not (11, 14) shows that the base of the chosen player counts.
    headless::keys({'2', ext(SCAN_UP), ext(SCAN_HOME)});
    headless::probe([] {
        EXPECT_EQ(game.cursor_x, 30);
        EXPECT_EQ(game.cursor_y, 14);
    });
    run({});
}

TEST_F(EditorTest, EnterPaintsAndSpaceErasesButNeitherTouchesABase) {
    players(2);
    land(10, 13, 12, 15, 1);
    // The square erased below also carries the conquered mark. The keys go: Space and, as player
    // 2, Enter on the base at (11, 14); Enter on (12, 14); Space on (12, 13); Enter on (14, 13),
    // which lies outside the land.
    set_conquered(12, 13);
    // The cursor starts on player 1's base at (11, 14).
    run({KEY_SPACE, '2', KEY_ENTER, ext(SCAN_RIGHT), KEY_ENTER, ext(SCAN_UP), KEY_SPACE,
         ext(SCAN_RIGHT), ext(SCAN_RIGHT), KEY_ENTER});
    EXPECT_EQ(square_owner(11, 14), 1);
    EXPECT_TRUE(base_at(1, 11, 14));
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE);
    EXPECT_EQ(square_owner(12, 14), 2);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(12, 14), default_colours[2][0]);
    EXPECT_EQ(square_owner(12, 13), 0);
    EXPECT_EQ(headless::char_at_cell(12, 13), GLYPH_WATER);
    EXPECT_EQ(square_owner(14, 13), 2);  // water painted as land
}

TEST_F(EditorTest, CtrlEnterMovesTheBaseAndLeavesTheOldSquareAsLand) {
    players(2);
    // The land covers columns 10 to 12, so three steps right from column 11 put the new base on
    // water at (14, 14). That square has to become player 1's as well.
    land(10, 13, 12, 15, 1);
    run({ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_RIGHT), KEY_CTRL_ENTER});
    EXPECT_TRUE(base_at(1, 14, 14));
    EXPECT_EQ(square_owner(14, 14), 1);
    EXPECT_EQ(headless::char_at_cell(14, 14), GLYPH_BASE);
    EXPECT_EQ(square_owner(11, 14), 1);
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_LAND);
    EXPECT_EQ(headless::foreground_at(11, 14), default_colours[1][0]);
}

TEST_F(EditorTest, CtrlEnterOnABaseIsRefusedWithAMessage) {
    headless::record_tones();
    players(2);
    // The current player is still 1, so this first tries another player's base. Home then returns
    // to (11, 14) for the second refusal.
    walk(11, 14, 30, 14);
    headless::key(KEY_CTRL_ENTER);
    expect_message("Ruutu on jo tukikohtana");
    headless::keys({ext(SCAN_HOME), KEY_CTRL_ENTER});  // its own base: refused as well
    expect_message("Ruutu on jo tukikohtana");
    run_editor_to_end();
    EXPECT_TRUE(base_at(1, 11, 14));
    EXPECT_TRUE(base_at(2, 30, 14));
    EXPECT_EQ(square_owner(30, 14), 2);
    EXPECT_FALSE(headless::tones().empty());  // the help message beeps
}

TEST_F(EditorTest, WithHelpMessagesOffARefusalOnlyBeeps) {
    headless::record_tones();
    players(2);
    toolkit_settings.help_messages_on = 0;
    headless::key(KEY_CTRL_ENTER);
    // Row 13 is searched for the start of the refusal text; not finding it means that no message
    // was drawn there.
    headless::probe([] { EXPECT_EQ(headless::row_text(13).find("Ruutu"), std::string::npos); });
    run_editor_to_end();
    EXPECT_FALSE(headless::tones().empty());
}

TEST_F(EditorTest, NumberKeysChooseOnlyExistingPlayers) {
    players(2);
    // With two players '3' and later '4' must change nothing. The second one is tried while player
    // 2 is current, so a fall back to player 1 would show too.
    headless::key('3');
    headless::probe([] {
        EXPECT_EQ(game.current_player, 1);
        EXPECT_EQ(headless::row_text(2, 31, 38), "Punainen");
    });
    headless::key('2');
    headless::probe([] {
        EXPECT_EQ(game.current_player, 2);
        EXPECT_EQ(headless::row_text(2), "  Pelaajien LKM: 2   Pelaaja: Sininen   ");
        EXPECT_EQ(headless::background_at(1, 1), default_colours[2][0]);
    });
    headless::key('4');
    headless::probe([] { EXPECT_EQ(game.current_player, 2); });
    run({'1'});
    EXPECT_EQ(game.current_player, 1);
}

TEST_F(EditorTest, TabStepsThroughTheFourHelpLinesAndBack) {
    players(2);
    for (int line : {2, 3, 4, 1, 2}) {
        headless::key(KEY_TAB);
        headless::probe([line] {
            EXPECT_EQ(game.editor_help_line, line);
            EXPECT_EQ(headless::row_text(25, 1, 39), HELP_LINES[line]);
            EXPECT_EQ(headless::foreground_at(1, 25), 15);
            EXPECT_EQ(headless::background_at(1, 25), 0);
        });
    }
    run({});
    EXPECT_EQ(game.editor_help_line, 1);  // the exit starts the game state afresh
}

TEST_F(EditorTest, AnyOtherKeySoundsTheSirenAndDropsTypedAheadKeys) {
    headless::record_tones();
    players(2);
    headless::keys({'x', ext(SCAN_RIGHT), KEY_ENTER});  // the last two are typed ahead and dropped
    // The pause sets the next key apart from the ones the siren throws away; without it F1 could
    // be dropped with them.
    headless::pause(10);
    headless::probe([] {
        EXPECT_EQ(game.cursor_x, 11);
        // The siren: four sweeps of 63 rising and 63 falling tones.
        int tones = 0;
        // Entries with a frequency of 0 are silence and add nothing to the count.
        for (const ToneEvent& t : headless::tones()) tones += t.hz != 0;
        EXPECT_EQ(tones, 4 * 126);
    });
    headless::keys({ext(SCAN_F1)});
    headless::pause(10);
    run_editor_to_end();
    // Had Right and Enter survived the first siren, (12, 14) would now be painted.
    EXPECT_EQ(square_owner(12, 14), 0);
    int tones = 0;
    for (const ToneEvent& t : headless::tones()) tones += t.hz != 0;
    // The record is never emptied between the two wrong keys, so both sirens add up: 2 * 504 =
    // 1008 tones.
    EXPECT_EQ(tones, 2 * 4 * 126);
}

TEST_F(EditorTest, TheCursorBlinksWhileTheEditorWaits) {
    players(2);
    land(10, 13, 12, 15, 1);
    // The cursor shows itself by blanking its cell. It starts blank, the base is visible after 600
    // ms, and by 1040 ms the cell is blank again.
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BLANK); });
    headless::pause(600);
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE); });
    headless::pause(440);
    headless::probe([] { EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BLANK); });
    run({ext(SCAN_RIGHT)});
    // Moving away must put back the base glyph, and leaving the editor must do the same for the
    // land under the cursor's last square.
    EXPECT_EQ(headless::char_at_cell(11, 14), GLYPH_BASE);
    EXPECT_EQ(headless::char_at_cell(12, 14), GLYPH_LAND);
}

TEST_F(EditorTest, SoundOffMakesTheWarningSilent) {
    headless::record_tones();
    players(2);
    toolkit_settings.sound_on = 0;
    headless::key('x');
    headless::pause(10);
    run_editor_to_end();
    // The record covers the whole run, so the exit has to be as silent as the wrong key.
    EXPECT_TRUE(headless::tones().empty());
}

}  // namespace
