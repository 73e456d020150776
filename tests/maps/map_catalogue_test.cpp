/*
 * Checks the list of map files in a folder, the window that scrolls through it, and the loading
 * and saving reached from there. Each case starts from reset program state and a fresh headless
 * console. The dialog cases first queue a script of keys, pauses and probes, and the dialog call
 * then works through it in that order. A probe copies what the screen shows at its place in the
 * script into locals, which are checked after the call returns. Queueing a probe before or after a
 * key therefore decides which screen it sees.
 */
#include "maps/map_catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "screens/board_display.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/menus.h"

namespace {

// Keys typed this long after the one before are not swallowed by a flush
// of the keyboard, nor by a message that discards keys typed ahead.
constexpr int KEY_GAP_MS = 50;

const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN), PGUP = ext(SCAN_PGUP), PGDN = ext(SCAN_PGDN);

// The list window opens at (4, 9): item r on screen row 9 + r from column 5.
constexpr int ITEM_X = 5;
// Items count from 1, because row 9 is the window's top frame: item 1 is on screen row 10.
int item_row(int r) { return 9 + r; }

// Each case in a folder of its own.
class MapCatalogueTest : public ::testing::Test {
protected:
    ScratchFolder folder;

    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    // A one-player map whose player is called `player_name`, its land the
    // first two squares of row 4.
    static void write_map(const std::string& file, const std::string& player_name) {
        // The board has 40 columns and rows 4 to 24, which is 840 squares. One byte holds two
        // squares, hence 420 bytes, and setting the first byte gives the two squares of land.
        std::string grid(420, '\x08');
        grid[0] = 17;
        write_file(file, "1 1 1 6 1 \n\" " + player_name + " \" 0 4 12 0 1 4 1 \n" + grid + "\n");
    }
    // The numbers in the file names are padded to two digits so that byte order is also number
    // order; unpadded, m10 would sort before m2.
    static void write_numbered_maps(int n) {
        for (int i = 1; i <= n; ++i) {
            char name[32], player_name[16];
            std::snprintf(name, sizeof name, "m%02d.map", i);
            std::snprintf(player_name, sizeof player_name, "P%d", i);
            write_map(name, player_name);
        }
    }

    static std::string item(int r) { return headless::row_text(item_row(r), ITEM_X, ITEM_X + 9); }
    // Builds the ten columns that item() reads: a space, the name, then six spaces. For 7 that is
    // " m07      ". The form holds for numbers up to 99.
    static std::string listed(int r) { return std::string(" m") + (r < 10 ? "0" : "") + std::to_string(r) + "      "; }
    // Gives 0 when no row is highlighted and -1 when more than one is. A test that expects a
    // certain row thus also proves that it is the only one.
    static int highlighted_row() {
        int found = 0;
        for (int r = 1; r <= MAP_LIST_MAX_ROWS; ++r)
            if (headless::background_at(ITEM_X, item_row(r)) == 3 && headless::foreground_at(ITEM_X, item_row(r)) == 14)
                found = found ? -1 : r;
        return found;
    }
    // Bottom frame row of the list window: rows + 1 below its top.
    static bool list_has_rows(int rows) {
        // The height needs both cells: the corner at the expected row and the side of the frame
        // just above it. For three rows these are screen rows 13 and 12.
        return headless::char_at_cell(4, 9 + rows + 1) == 200 && headless::char_at_cell(4, 9 + rows) == 186;
    }
};

// Follows the links from the head, so the result has the catalogue's own order. The names are
// copied into strings and stay valid if the catalogue is built again.
std::vector<std::string> catalogue_names() {
    std::vector<std::string> names;
    for (CatalogueEntry* e = map_catalogue; e; e = e->next) names.push_back(e->name);
    return names;
}

TEST_F(MapCatalogueTest, NamesAreSortedByBytesAndOnlyFittingRegularFilesCount) {
    // Created out of order, so the sorting has work to do. Bytes put digits before capitals,
    // capitals before small letters, and the two-byte letter last. Z.MAP shows that the ending may
    // be in capitals.
    for (const char* name : {"b.map", "a.map", "Z.MAP", "A.map", "12345678.map", "x.y.map", "\xc3\xa4.map"})
        write_file(name, "");
    write_file("123456789.map", "");  // nine characters before the point
    write_file("notes.txt", "");
    // A directory with a fitting name has to be left out, as are the two files above it, which
    // leaves seven entries.
    ASSERT_EQ(mkdir("dir.map", 0755), 0);

    EXPECT_EQ(build_catalogue(), 7);
    std::vector<std::string> expected = {"12345678.map", "A.map", "Z.MAP", "a.map", "b.map", "x.y.map", "\xc3\xa4.map"};
    EXPECT_EQ(catalogue_names(), expected);
    EXPECT_STREQ(catalogue_entry(0)->name, "12345678.map");
    EXPECT_STREQ(catalogue_entry(4)->name, "b.map");
    EXPECT_EQ(catalogue_entry(7), nullptr);

    // No dialog runs here, so the number of rows is set by hand before the list is filled.
    map_list_rows = 3;
    fill_map_list(0);
    EXPECT_STREQ(MENU_MAP_LIST.items[1][1], " 12345678 ");
    EXPECT_STREQ(MENU_MAP_LIST.items[1][2], " A        ");
    EXPECT_STREQ(MENU_MAP_LIST.items[1][3], " Z        ");
    // The argument is the entry for the top row, counted from zero, so 5 is x.y.map. The shown
    // name ends at its first point and is padded to eight characters between two spaces.
    fill_map_list(5);
    EXPECT_STREQ(MENU_MAP_LIST.items[1][1], " x        ");
}

TEST_F(MapCatalogueTest, AnEmptyFolderSaysSoAndKeepsTheOldCatalogue) {
    write_map("only.map", "Solo");
    ASSERT_EQ(build_catalogue(), 1);
    ASSERT_EQ(std::remove("only.map"), 0);

    std::string message;
    // No key is queued, so the message has to go away by itself, after about two seconds on the
    // headless clock.
    headless::probe([&] { message = headless::row_text(13); });
    EXPECT_EQ(choose_map_dialog(), 0);
    EXPECT_NE(message.find(" Ei karttoja "), std::string::npos) << message;
    EXPECT_GE(headless::now_ms(), 1900);
    EXPECT_LT(headless::now_ms(), 2500);
    EXPECT_EQ(catalogue_names(), std::vector<std::string>{"only.map"});
}

TEST_F(MapCatalogueTest, ThreeMapsNeitherScrollNorPage) {
    write_numbered_maps(3);
    struct Step {
        int key, row;
    } steps[] = {{PGDN, 3}, {PGDN, 3}, {DOWN, 3}, {PGUP, 1}, {UP, 1}, {DOWN, 2}};
    std::vector<int> rows;
    std::vector<std::string> tops;
    bool three_rows = false;
    // This probe comes before the first key and sees the window as it opened, three rows high with
    // the third map in the last one.
    headless::probe([&] { three_rows = list_has_rows(3) && item(3) == listed(3); });
    for (const Step& s : steps) {
        headless::pause(KEY_GAP_MS);
        headless::key(s.key);
        headless::probe([&] {
            rows.push_back(highlighted_row());
            tops.push_back(item(1));
        });
    }
    headless::pause(KEY_GAP_MS);
    headless::key(KEY_ESC);
    EXPECT_EQ(choose_map_dialog(), 0);
    EXPECT_TRUE(three_rows);
    ASSERT_EQ(rows.size(), std::size(steps));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], steps[i].row) << "step " << i;
        EXPECT_EQ(tops[i], listed(1)) << "step " << i;
    }
    // Paging with fewer than ten maps only moves the highlight, so the list must still begin at
    // entry 0.
    EXPECT_EQ(first_visible_map, 0);
}

TEST_F(MapCatalogueTest, FifteenMapsScrollByOneAndPageByTen) {
    write_numbered_maps(15);
    // With 15 maps and ten rows the top entry can only run from 1 to 6. Nine Downs reach row 10
    // and the tenth scrolls. PgDn from 1 would give 11 and is held at 6. Only a page key that can
    // no longer scroll moves the highlight.
    struct Step {
        int key;
        int first_shown, row;  // entry number in the top row, highlighted row
    } steps[] = {
        {DOWN, 1, 2}, {DOWN, 1, 3}, {DOWN, 1, 4}, {DOWN, 1, 5}, {DOWN, 1, 6}, {DOWN, 1, 7}, {DOWN, 1, 8},
        {DOWN, 1, 9}, {DOWN, 1, 10},
        {DOWN, 2, 10},   // pushed past the bottom: the list scrolls
        {PGUP, 1, 10},   // back to the top, the highlight stays
        {PGDN, 6, 10},   // the last page is never short: entries 6 to 15
        {PGDN, 6, 10},
        {PGUP, 1, 10},
        {PGUP, 1, 1},    // at the very top PgUp takes the highlight up
        {UP, 1, 1},
        {PGDN, 6, 1},
        {PGDN, 6, 10},   // at the very bottom PgDn takes it down
        {DOWN, 6, 10},
        {UP, 6, 9},
    };
    std::vector<std::string> firsts, lasts;
    std::vector<int> rows;
    for (const Step& s : steps) {
        headless::pause(KEY_GAP_MS);
        headless::key(s.key);
        headless::probe([&] {
            firsts.push_back(item(1));
            lasts.push_back(item(10));
            rows.push_back(highlighted_row());
        });
    }
    headless::pause(KEY_GAP_MS);
    headless::key(KEY_ESC);
    EXPECT_EQ(choose_map_dialog(), 0);
    ASSERT_EQ(rows.size(), std::size(steps));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(firsts[i], listed(steps[i].first_shown)) << "step " << i;
        // The bottom row has to be nine entries below the top one at every step, so no page is
        // ever short.
        EXPECT_EQ(lasts[i], listed(steps[i].first_shown + 9)) << "step " << i;
        EXPECT_EQ(rows[i], steps[i].row) << "step " << i;
    }
    // This counts from zero, so 5 means entry 6 in the top row. Both values outlast the dialog,
    // which is how it can reopen in the same place.
    EXPECT_EQ(first_visible_map, 5);
    EXPECT_EQ(MENU_MAP_LIST.current_row, 9);
}

TEST_F(MapCatalogueTest, TheDialogReopensWhereItWasAndOnTheLastFullPageWhenMapsWentAway) {
    write_numbered_maps(15);
    // The first PgDn scrolls to the last page, and the second takes the highlight from row 1 to
    // row 10.
    headless::keys({PGDN, PGDN, KEY_ESC});  // entries 6 to 15, highlight on row 10
    ASSERT_EQ(choose_map_dialog(), 0);

    // The cases build on each other, each starting from the place the one before left. With 12
    // maps the last full page starts at 12 - 10 + 1 = 3. With 7 the window shrinks and the
    // highlight is pulled from row 10 to row 7.
    struct Case {
        int remaining;
        int first_shown, rows, row;
    } cases[] = {{15, 6, 10, 10}, {12, 3, 10, 10}, {7, 1, 7, 7}, {2, 1, 2, 2}};
    for (const Case& c : cases) {
        // Later cases go over files that are already gone; removing those again just fails, and
        // the result is not looked at.
        for (int i = c.remaining + 1; i <= 15; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "m%02d.map", i);
            std::remove(name);
        }
        std::string top;
        int row = 0;
        bool size_ok = false;
        headless::probe([&] {
            top = item(1);
            row = highlighted_row();
            size_ok = list_has_rows(c.rows);
        });
        headless::key(KEY_ESC);
        EXPECT_EQ(choose_map_dialog(), 0);
        EXPECT_EQ(top, listed(c.first_shown)) << c.remaining << " maps";
        EXPECT_EQ(row, c.row) << c.remaining << " maps";
        EXPECT_TRUE(size_ok) << c.remaining << " maps";
    }
}

TEST_F(MapCatalogueTest, EnterLoadsTheChosenMapAndAFailedLoadKeepsTheList) {
    write_map("alpha.map", "Alpha");
    write_map("beta.map", "Beta");
    write_map("gamma.map", "Gamma");

    // gamma.map goes away while the list shows it: the error, then the list again.
    std::string error_row;
    int row_after_error = 0;
    headless::keys({DOWN, DOWN});
    // The file goes only after the list has been built and the highlight is on it, so Enter meets
    // a name that is listed but cannot be opened.
    headless::probe([] { std::remove("gamma.map"); });
    headless::key(KEY_ENTER);
    headless::probe([&] { error_row = headless::row_text(13); });
    // This key closes the error. The list has to return with the highlight still on row 3, so that
    // one Up reaches beta.map.
    headless::key('x');
    headless::probe([&] { row_after_error = highlighted_row(); });
    headless::keys({UP, KEY_ENTER});
    EXPECT_EQ(choose_map_dialog(), 1);
    EXPECT_NE(error_row.find("Tiedostoa ei l\u00f6ydy levylt\u00e4."), std::string::npos) << error_row;
    EXPECT_EQ(row_after_error, 3);
    EXPECT_STREQ(player[1].name, "Beta");
    EXPECT_EQ(game.player_count, 1);
    EXPECT_EQ(headless::background_at(ITEM_X, item_row(2)), 0) << "the window is closed";
}

TEST_F(MapCatalogueTest, SavingNamesTheFileAndAnswersOk) {
    game.player_count = 0;
    struct Case {
        const char* typed;
        const char* file;
    } cases[] = {{"a", "a.map"}, {"Kartta_8", "Kartta_8.map"}};
    for (const Case& c : cases) {
        // Room for eight characters and the closing null, which the second name fills exactly.
        char buffer[9] = "";
        std::string ok_row;
        headless::type(c.typed);
        headless::key(KEY_ENTER);
        headless::probe([&] { ok_row = headless::row_text(13, 18, 23); });
        headless::pause(KEY_GAP_MS);  // typed after the window appeared
        headless::key('x');
        save_map_action(buffer);
        EXPECT_EQ(ok_row, "\u2551 OK \u2551") << c.typed;
        EXPECT_STREQ(buffer, c.typed);
        // Without players the header is followed by an empty line and then the 420 bytes of the
        // empty board. Saving ends lines with CR LF, while loading also takes the bare LF that
        // write_map uses.
        EXPECT_EQ(read_file(c.file), "0 1 1 6 1 \r\n\r\n" + std::string(420, '\x08') + "\r\n") << c.typed;
    }
}

TEST_F(MapCatalogueTest, AnEmptyNameIsRefused) {
    char buffer[9] = "";
    std::string error_row;
    headless::key(KEY_ENTER);
    headless::probe([&] { error_row = headless::row_text(13); });
    headless::key('x');
    save_map_action(buffer);
    EXPECT_NE(error_row.find("Nimi ei kelpaa"), std::string::npos) << error_row;
    // An accepted empty name would have left a file called just ".map".
    EXPECT_FALSE(std::ifstream(".map").good());
    EXPECT_TRUE(headless::script_empty()) << "no OK waits for a key";
}

TEST_F(MapCatalogueTest, ADeclinedOverwriteLeavesTheFileAsItWas) {
    write_file("keep.map", "old contents\n");
    struct Case {
        int answer;
        bool written;
    } cases[] = {{'e', false}, {KEY_ENTER, false}, {'K', true}};
    for (const Case& c : cases) {
        char buffer[9] = "";
        std::string question;
        headless::type("keep");
        headless::key(KEY_ENTER);
        // The question takes two rows of the window, so both are read and each half is looked for
        // on its own.
        headless::probe([&] { question = headless::row_text(12) + headless::row_text(13); });
        headless::key(c.answer);
        if (c.written) {  // for the "OK", typed once it shows
            headless::pause(KEY_GAP_MS);
            headless::key('x');
        }
        save_map_action(buffer);
        EXPECT_NE(question.find("Talletetaanko tiedoston"), std::string::npos) << question;
        EXPECT_NE(question.find("keep.map p\u00e4\u00e4lle (k/e)"), std::string::npos) << question;
        // The file must equal its old contents exactly when the overwrite was declined, so one
        // comparison serves both outcomes.
        EXPECT_EQ(read_file("keep.map") == "old contents\n", !c.written) << "answer " << c.answer;
        EXPECT_TRUE(headless::script_empty());
    }
}

}  // namespace
