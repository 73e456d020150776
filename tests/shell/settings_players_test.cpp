/*
 * Works the player table through edit_players(): exchanging slots, renaming, colours, types and
 * alliances. A test queues its keys and probes, then calls edit_players(), which runs until an Esc
 * reaches the table itself; probes read the screen in between, and the assertions after the call
 * read the globals. The highlighted cell lives in MENU_PLAYERS and survives the call, so a second
 * visit in the same test starts where the first ended. Table cells count from (1, 1), with row r
 * at screen row 7 + r.
 */
#include "shell/settings_players.h"

#include <vector>

#include "screens/board_display.h"
#include "settings_fixture.h"
#include "tui/cp437.h"

namespace {

using PlayersTest = SettingsTest;

// Keys that move the table's highlight from (1, 1) to (column, row).
std::vector<int> go_to(int column, int row) {
    // go_to(3, 2), for example, gives RIGHT, RIGHT, DOWN, and (1, 1) gives no keys. The route
    // holds only from (1, 1), so it suits the first visit after SetUp().
    std::vector<int> keys;
    for (int c = 1; c < column; ++c) keys.push_back(RIGHT);
    for (int r = 1; r < row; ++r) keys.push_back(DOWN);
    return keys;
}

void press(const std::vector<int>& keys) {
    for (int k : keys) headless::key(k);
}

TEST_F(PlayersTest, TheTableFitsItsPlayerCountWithEveryHeadingOverItsColumn) {
    struct Case {
        int count;
        std::vector<std::string> rows;  // screen rows from 7 on, columns 2..40
    };
    // With 2 players the frame keeps its 39 columns, the two unused alliance columns are blank,
    // and the bottom edge moves up from row 12 to row 10.
    const Case cases[] = {
        {4,
         {"╔═#═Nimi:════Väri:════Tyyppi:══Liitot:╗", "║ 1 Punainen Punainen Ihminen  ■ ∙ ∙ ∙║",
          "║ 2 Sininen  Sininen  Ihminen  ∙ ■ ∙ ∙║", "║ 3 Vihreä   Vihreä   Ihminen  ∙ ∙ ■ ∙║",
          "║ 4 Violetti Violetti Ihminen  ∙ ∙ ∙ ■║", "╚═════════════════════════════════════╝"}},
        {2,
         {"╔═#═Nimi:════Väri:════Tyyppi:══Liitot:╗", "║ 1 Punainen Punainen Ihminen  ■ ∙    ║",
          "║ 2 Sininen  Sininen  Ihminen  ∙ ■    ║", "╚═════════════════════════════════════╝"}},
    };
    for (const Case& c : cases) {
        SetUp();
        game.player_count = static_cast<int16_t>(c.count);
        std::string above = row(6, 1, 40), below = row(8 + c.count, 1, 40);
        headless::probe([&] {
            for (size_t i = 0; i < c.rows.size(); ++i)
                EXPECT_EQ(row(7 + static_cast<int>(i), 2, 40), c.rows[i]) << c.count << " players, row " << 7 + i;
            EXPECT_EQ(row(6, 1, 40), above);
            EXPECT_EQ(row(9 + c.count, 1, 40), below) << "nothing below the frame";
            EXPECT_EQ(headless::foreground_at(4, 8), 14);  // (1, 1) is current
            EXPECT_EQ(headless::background_at(4, 8), 3);
            EXPECT_EQ(headless::foreground_at(6, 8), 0);
            EXPECT_EQ(headless::background_at(6, 8), 7);
        });
        headless::key(KEY_ESC);
        edit_players();
        EXPECT_TRUE(headless::script_empty());
    }
}

TEST_F(PlayersTest, MarkingTwoSlotsExchangesThemWithTheirSquares) {
    // One conquered and one unconquered square, unequal square counts and an alliance with slot 1
    // make it visible whether each of these moves along with its player.
    set_owner(5, 5, 2);
    set_conquered(5, 5);
    set_owner(6, 6, 4);
    player[2].square_count = 7;
    player[4].square_count = -3;
    player[4].player_type = 5;
    allied[4][1] = allied[1][4] = 1;

    headless::keys({DOWN, KEY_ENTER});
    headless::probe([&] {
        EXPECT_EQ(row(9, 3, 5), ">2<");
        EXPECT_EQ(exchange_row, 2);
    });
    headless::keys({DOWN, DOWN, KEY_ENTER});
    headless::probe([&] {
        // The table has been opened anew with the slots in their new places.
        EXPECT_EQ(row(9, 3, 40), " 2 Violetti Violetti Kone 5   ■ ■ ∙ ∙║");
        EXPECT_EQ(row(11, 3, 40), " 4 Sininen  Sininen  Ihminen  ∙ ∙ ∙ ■║");
        EXPECT_EQ(row(8, 33, 39), "■ ■ ∙ ∙");
        EXPECT_EQ(exchange_row, 0);
    });
    headless::key(KEY_ESC);
    edit_players();

    EXPECT_STREQ(player[2].name, "Violetti");
    EXPECT_STREQ(player[4].name, "Sininen");
    EXPECT_EQ(player[2].colour_unconquered, 5);
    EXPECT_EQ(player[4].colour_unconquered, 1);
    EXPECT_EQ(player[2].square_count, -3);
    EXPECT_EQ(player[4].square_count, 7);
    EXPECT_EQ(player[2].base_x, 13);
    EXPECT_EQ(player[2].base_y, 21);
    // Owners are renumbered on the board, 2 to 4 and 4 to 2, while the conquest mark stays on the
    // square.
    EXPECT_EQ(square_owner(5, 5), 4);
    EXPECT_EQ(is_conquered(5, 5), 1);
    EXPECT_EQ(square_owner(6, 6), 2);
    EXPECT_EQ(square_owner(13, 21), 2);
    EXPECT_EQ(allied[1][2], 1);
    // Slot 1 was allied with the player of slot 4, who now sits in slot 2, so the alliance has to
    // be with 2 and no longer with 4.
    EXPECT_EQ(allied[1][4], 0);
}

TEST_F(PlayersTest, TheTurnStaysWithItsSlotThroughAnExchange) {
    struct Case {
        int current, first, second;
    } cases[] = {{2, 2, 4}, {4, 2, 4}, {1, 2, 4}, {3, 4, 1}};
    for (const Case& c : cases) {
        SetUp();
        game.current_player = static_cast<int16_t>(c.current);
        // The player expected in the current slot afterwards: for {2, 2, 4} the one from slot 4,
        // for {1, 2, 4} the same one as before, as slot 1 takes no part.
        int moved_in = c.current == c.first ? c.second : c.current == c.second ? c.first : c.current;
        std::string name = player[moved_in].name;
        press(go_to(1, c.first));
        headless::key(KEY_ENTER);
        int step = c.second > c.first ? DOWN : UP;
        for (int r = c.first; r != c.second; r += c.second > c.first ? 1 : -1) headless::key(step);
        headless::keys({KEY_ENTER, KEY_ESC});
        edit_players();
        EXPECT_EQ(game.current_player, c.current) << c.first << " with " << c.second;
        EXPECT_EQ(player[game.current_player].name, name) << "whoever now sits in the slot moves";
        EXPECT_TRUE(headless::script_empty());
    }
}

TEST_F(PlayersTest, EnterTwiceOnOneSlotTakesTheMarkBack) {
    headless::keys({DOWN, KEY_ENTER, KEY_ENTER});
    headless::probe([&] {
        EXPECT_EQ(row(9, 3, 5), " 2 ");
        EXPECT_EQ(headless::foreground_at(4, 9), 14);
        EXPECT_EQ(exchange_row, 0);
    });
    // A mark set again and left with Esc is gone the next time.
    headless::keys({KEY_ENTER, KEY_ESC});
    edit_players();
    for (int i = 1; i <= 4; ++i) EXPECT_STREQ(player[i].name, default_names[i]);

    headless::probe([&] { EXPECT_EQ(row(9, 3, 5), " 2 "); });
    headless::keys({KEY_ESC});
    edit_players();
}

TEST_F(PlayersTest, AnAllianceShowsInBothCellsAndLetsAFinishedGameGoOn) {
    game.game_over = 1;
    game.computer_ready = 1;
    // Columns 5 to 8 stand for slots 1 to 4, so cell (6, 1) joins slot 1 with slot 2 and its
    // mirror is cell (5, 2). Column c lies at screen column 23 + 2c: 35 for 6, 33 for 5.
    press(go_to(6, 1));
    headless::key(KEY_ENTER);
    headless::probe([&] {
        EXPECT_EQ(headless::char_at_cell(35, 8), 254);  // row 1, column 6
        EXPECT_EQ(headless::char_at_cell(33, 9), 254);  // row 2, column 5
        EXPECT_EQ(headless::foreground_at(35, 8), 14);   // the chosen cell stays current
        EXPECT_EQ(headless::foreground_at(33, 9), 0);
        EXPECT_EQ(allied[1][2], 1);
        EXPECT_EQ(allied[2][1], 1);
        EXPECT_EQ(game.game_over, 0);
        EXPECT_EQ(game.computer_ready, 0);
    });
    headless::key(KEY_ENTER);
    headless::probe([&] {
        EXPECT_EQ(headless::char_at_cell(35, 8), 249);
        EXPECT_EQ(headless::char_at_cell(33, 9), 249);
    });
    headless::key(KEY_ESC);
    edit_players();
    EXPECT_EQ(allied[1][2], 0);
    EXPECT_EQ(allied[2][1], 0);
}

TEST_F(PlayersTest, AnAllianceOfASlotWithItselfBeepsAndChangesNothing) {
    struct Cell {
        int column, row;
    };
    // In these cells the column less 4 equals the row, so the slot meets itself and its mark of
    // 254 must stay on.
    for (Cell c : {Cell{5, 1}, Cell{6, 2}, Cell{8, 4}}) {
        SetUp();
        headless::record_tones();
        game.game_over = 1;
        game.computer_ready = 1;
        press(go_to(c.column, c.row));
        headless::key(KEY_ENTER);
        headless::probe([&] {
            EXPECT_FALSE(headless::tones().empty()) << c.column << "," << c.row;
            EXPECT_EQ(headless::char_at_cell(23 + 2 * c.column, 7 + c.row), 254);
        });
        headless::key(KEY_ESC);
        edit_players();
        int s = c.column - 4;
        EXPECT_EQ(allied[s][s], 1);
        EXPECT_EQ(game.game_over, 1);
        EXPECT_EQ(game.computer_ready, 1);
    }
}

TEST_F(PlayersTest, ARenamedPlayerShowsInTheTableAndOnTheStatusPanel) {
    // The panel is drawn beforehand, so row 2 starts with the old name and finding the new one
    // there shows that the rename redrew it.
    draw_status_panel();
    headless::keys({RIGHT, KEY_ENTER});
    headless::probe([&] {
        EXPECT_EQ(row(10, 15, 29), "║Nimi:Punainen║");
        EXPECT_EQ(headless::foreground_at(16, 10), 0);
        EXPECT_EQ(headless::foreground_at(21, 10), 15);
        EXPECT_EQ(headless::background_at(21, 10), 7);
    });
    // The field opens with "Punainen", so it is emptied before the shorter name is typed. The
    // table pads the name to eight cells, but the stored name has no blanks.
    headless::key(CLEAR_TO_END);
    headless::type("Matti");
    headless::key(KEY_ENTER);
    headless::probe([&] {
        EXPECT_EQ(row(8, 6, 13), "Matti   ");
        EXPECT_NE(row(2, 1, 40).find("Matti"), std::string::npos) << row(2, 1, 40);
    });
    headless::key(KEY_ESC);
    edit_players();
    EXPECT_STREQ(player[1].name, "Matti");

    // Esc in the name field keeps the name.
    headless::keys({KEY_ENTER});
    headless::type("Xy");
    headless::keys({KEY_ESC, KEY_ESC});
    edit_players();
    EXPECT_STREQ(player[1].name, "Matti");
}

TEST_F(PlayersTest, ANewColourQueuesTheRedrawRunThatReopensTheTable) {
    press(go_to(3, 2));
    headless::keys({KEY_ENTER, DOWN, DOWN, KEY_ENTER});
    edit_players();  // ends on the first Esc of the run
    EXPECT_EQ(player[2].colour_unconquered, 2);
    EXPECT_EQ(player[2].colour_conquered, 10);
    EXPECT_STREQ(MENU_PLAYERS.items[3][2], "Vihreä  "_cp);
    // edit_players() has taken the first Esc of the run, and these five bytes are what is left.
    // The length is given because the 0 byte would otherwise end the string. Reading them out also
    // empties the queue, which the last check of this test relies on.
    EXPECT_EQ(queued_bytes(), std::string("\x1b\x00\x01\r\r", 5));

    // Esc in the colour menu changes nothing and queues nothing.
    headless::keys({KEY_ENTER, KEY_ESC, KEY_ESC});
    edit_players();
    EXPECT_EQ(player[2].colour_unconquered, 2);
    EXPECT_TRUE(key_queue_empty());
}

TEST_F(PlayersTest, ThePlayerTypeStoresAComputerStrength) {
    press(go_to(4, 3));
    headless::keys({KEY_ENTER, DOWN, DOWN, DOWN, KEY_ENTER});
    headless::probe([&] { EXPECT_EQ(row(10, 24, 31), "Kone 3  "); });
    // Three UPs lead back to type 0 only because the menu opens on the type 3 chosen before; one
    // more UP from 0 then wraps to 6.
    headless::keys({KEY_ENTER, UP, UP, UP, KEY_ENTER});
    headless::probe([&] { EXPECT_EQ(row(10, 24, 31), "Ihminen "); });
    headless::keys({KEY_ENTER, UP, KEY_ENTER});  // wraps to the strongest
    headless::key(KEY_ESC);
    edit_players();
    EXPECT_EQ(player[3].player_type, 6);
    EXPECT_STREQ(MENU_PLAYERS.items[4][3], "Kone 6  ");
}

TEST_F(PlayersTest, TheRefreshKeepsTheCurrentItemInsideASmallerTable) {
    // The highlight is put on a cell that a table for 3 players does not have: its columns are 4 +
    // 3 = 7, so (8, 4) has to be drawn in to (7, 3).
    MENU_PLAYERS.current_column = 8;
    MENU_PLAYERS.current_row = 4;
    game.player_count = 3;
    refresh_player_table();
    EXPECT_EQ(MENU_PLAYERS.columns, 7);
    EXPECT_EQ(MENU_PLAYERS.rows, 3);
    EXPECT_EQ(MENU_PLAYERS.current_column, 7);
    EXPECT_EQ(MENU_PLAYERS.current_row, 3);
}

}  // namespace
