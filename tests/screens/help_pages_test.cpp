/*
 * Runs the help window with scripted keys and checks its paging, its texts and the screen it
 * leaves behind. `show_help` returns after Esc, so keys and probes are queued first and are taken
 * in order while the window is open; a probe sees the page reached by the keys queued before it.
 * Other tests read the `HELP_TOPICS` tables directly, checking layout and character codes without
 * opening the window. Topics count from 1, while pages and lines in the tables are indexed from 0.
 */
#include "screens/help_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "screens/board_display.h"
#include "shell/program_state.h"
#include "tui/console.h"
#include "tui/keyboard.h"

namespace {

const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN), PGUP = ext(SCAN_PGUP), PGDN = ext(SCAN_PGDN);
const int HOME = ext(SCAN_HOME), END = ext(SCAN_END);

// Screen cells of the window from (2, 4) to (39, 24).
constexpr int MARK_X = 30, MARK_Y = 24, COUNTER_X = 35, COUNTER_Y = 4;
// Text fills columns 3 to 38, 36 characters between the side borders at 2 and 39.
constexpr int TEXT_X = 3;
int text_row(int line) { return 4 + line; }  // line i is at window row i + 1

class HelpPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        game.player_count = 1;
        player[1].colour_unconquered = 4;
        player[1].colour_conquered = 12;
        player[1].base_x = 20;
        player[1].base_y = 14;
        for (int x = 10; x <= 30; ++x) set_owner(x, 14, 1);
        // Puts a real board on the screen, so the window has something to cover and to give back.
        redraw_all();
    }

    // Nine cells of the bottom border, as wide as "PgUp/PgDn". A direction that isn't available is
    // filled with border characters, so the width stays the same.
    static std::string mark() { return headless::row_text(MARK_Y, MARK_X, MARK_X + 8); }
    static std::string counter() { return headless::row_text(COUNTER_Y, COUNTER_X, COUNTER_X + 2); }
};

TEST_F(HelpPagesTest, PagingMarksAndCounterOnFirstMiddleAndLastPage) {
    // Each case carries on from the one before it in the same topic. Key 0 means no key: the
    // window is looked at as it opens.
    struct Page {
        int topic, key;
        const char* mark;
        const char* counter;
    } pages[] = {
        {1, 0, "\u2550\u2550\u2550\u2550\u2550PgDn", "1/5"},
        {1, PGDN, "PgUp/PgDn", "2/5"},
        {1, PGDN, "PgUp/PgDn", "3/5"},
        {1, END, "PgUp\u2550\u2550\u2550\u2550\u2550", "5/5"},
        {2, 0, "\u2550\u2550\u2550\u2550\u2550PgDn", "1/2"},
        {2, DOWN, "PgUp\u2550\u2550\u2550\u2550\u2550", "2/2"},
    };
    std::vector<std::string> marks, counters;
    std::vector<int> mark_colours;
    for (int topic : {1, 2}) {
        for (const Page& p : pages) {
            if (p.topic != topic) continue;
            if (p.key) headless::key(p.key);
            headless::probe([&] {
                marks.push_back(mark());
                counters.push_back(counter());
                // Packs both colours into one number: white on grey is 15 * 16 + 7 = 247.
                mark_colours.push_back(headless::foreground_at(MARK_X, MARK_Y) * 16 +
                                       headless::background_at(MARK_X, MARK_Y));
            });
        }
        headless::key(KEY_ESC);
        // The queued probes run inside this call, so the vectors they fill have to outlive the
        // loop that queued them.
        show_help(topic);
    }
    ASSERT_EQ(marks.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(marks[i], pages[i].mark) << "case " << i;
        EXPECT_EQ(counters[i], pages[i].counter) << "case " << i;
        EXPECT_EQ(mark_colours[i], 15 * 16 + 7) << "white on the frame's grey";
    }
}

TEST_F(HelpPagesTest, KeysPageByTheirCodeAndNeverWrap) {
    // Besides the special keys, the letters whose codes equal their scan codes also turn pages:
    // 'P' is 80 like Down, 'H' is 72 like Up, and 'O' is 79 like End. After End on page 5, Down
    // and PgDn stay there, and 'x' and F1 change nothing.
    struct Step {
        int key;
        int page;
    } steps[] = {{UP, 1},   {PGUP, 1}, {HOME, 1}, {PGDN, 2}, {DOWN, 3}, {END, 5}, {DOWN, 5}, {PGDN, 5},
                 {UP, 4},   {PGUP, 3}, {HOME, 1}, {'P', 2},  {'Q', 3},  {'H', 2}, {'I', 1},  {'O', 5},
                 {'G', 1},  {'x', 1},  {ext(SCAN_F1), 1}};
    std::vector<std::string> seen;
    for (const Step& s : steps) {
        headless::key(s.key);
        headless::probe([&] { seen.push_back(counter()); });
    }
    headless::key(KEY_ESC);
    show_help(1);
    // Stops here if a probe did not run, since the loop below pairs results with steps by
    // position.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], std::to_string(steps[i].page) + "/5") << "step " << i;
}

TEST_F(HelpPagesTest, TheFirstPageShowsTheBoardGlyphsAndTheBaseOnlyThere) {
    std::string title, line1, line9, line10, line11, line12, line15;
    int base_char = 0, base_fg = -1, base_bg = -1, land_fg = -1, land_bg = -1;
    int page2_cell = 0, page2_bg = -1;
    // Everything on the first page is copied in one probe, before PgDn replaces it.
    headless::probe([&] {
        title = headless::row_text(4, 15, 25);
        line1 = headless::row_text(text_row(1), TEXT_X, TEXT_X + 35);
        line9 = headless::row_text(text_row(9), TEXT_X, TEXT_X + 35);
        line10 = headless::row_text(text_row(10), TEXT_X, TEXT_X + 35);
        line11 = headless::row_text(text_row(11), TEXT_X, TEXT_X + 35);
        line12 = headless::row_text(text_row(12), TEXT_X, TEXT_X + 35);
        line15 = headless::row_text(text_row(15), TEXT_X, TEXT_X + 35);
        base_char = headless::char_at_cell(TEXT_X, text_row(11));
        base_fg = headless::foreground_at(TEXT_X, text_row(11));
        base_bg = headless::background_at(TEXT_X, text_row(11));
        land_fg = headless::foreground_at(TEXT_X, text_row(9));
        land_bg = headless::background_at(TEXT_X, text_row(9));
    });
    headless::key(PGDN);
    headless::probe([&] {
        // The same cell that held the base on page 1. An ordinary letter on grey shows that the
        // special drawing belongs to the first page and not to the line number.
        page2_cell = headless::char_at_cell(TEXT_X, text_row(11));
        page2_bg = headless::background_at(TEXT_X, text_row(11));
    });
    headless::key(KEY_ESC);
    show_help(1);

    // The length is given by hand as characters on the screen. The size of the string would be too
    // large, because letters such as ä take two bytes in UTF-8.
    auto padded = [](std::string s, int n) { return s + std::string(36 - n, ' '); };
    EXPECT_EQ(title, "Pelaaminen:");  // centred on the top border
    EXPECT_EQ(line1, padded("PELIN IDEA:", 11));
    EXPECT_EQ(line9, padded("\u2588 Maa-alue, jolla peli\u00e4 k\u00e4yd\u00e4\u00e4n", 31));
    EXPECT_EQ(line10, padded("\u2591 Vesist\u00f6 tai luoksep\u00e4\u00e4sem\u00e4t\u00f6n alue", 35));
    EXPECT_EQ(line11, padded("\u25a0 Tukikohta", 11));
    EXPECT_EQ(line12, padded("\u25b2 Kepussa oleva maa-alue", 24));
    EXPECT_EQ(line15, padded("taamattomia ja vaaleat vallattuja.", 34));
    EXPECT_EQ(base_char, GLYPH_BASE);
    // The base has the text colours the other way round, 7 on 0, while the land sample two lines
    // up is plain text in 0 on 7.
    EXPECT_EQ(base_fg, 7);
    EXPECT_EQ(base_bg, 0);
    EXPECT_EQ(land_fg, 0);
    EXPECT_EQ(land_bg, 7);
    EXPECT_EQ(page2_cell, 'o');  // "omalle ruudulle, ..."
    EXPECT_EQ(page2_bg, 7);
}

TEST_F(HelpPagesTest, EveryPageHasItsEmptyLinesAndNoLineIsTooLong) {
    // The empty lines of every page, as the texts were written.
    const std::vector<std::set<int>> empty[3] = {
        {},
        {{2, 6, 8, 13, 16, 17, 18, 19}, {2, 6, 8}, {2, 12, 14}, {2, 10, 12, 19},
         {2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {{2, 6, 8, 12, 19}, {2, 16, 17, 18, 19}},
    };
    EXPECT_EQ(HELP_TOPICS[1].page_count, 5);
    EXPECT_EQ(HELP_TOPICS[2].page_count, 2);
    for (int topic : {1, 2}) {
        for (int page = 1; page <= HELP_TOPICS[topic].page_count; ++page) {
            for (int line = 1; line <= HELP_LINES_PER_PAGE; ++line) {
                const char* text = HELP_TOPICS[topic].lines[page - 1][line - 1];
                ASSERT_NE(text, nullptr);
                bool should_be_empty = empty[topic][page - 1].count(line) > 0;
                EXPECT_EQ(*text == 0, should_be_empty) << topic << "/" << page << " line " << line;
                // Table texts are CP437 with one byte for each character, so the byte length is
                // also the width on the screen.
                EXPECT_LE(std::strlen(text), 36u) << topic << "/" << page << " line " << line;
            }
        }
    }
}

TEST_F(HelpPagesTest, EveryLineIsCp437WithOnlyFinnishLettersAndTheBoardGlyphs) {
    // A line typed without conversion carries UTF-8 bytes, which show as
    // box pieces and accented capitals.
    const std::set<int> allowed = {132, 148, 134, 142, 153, 143, GLYPH_LAND, GLYPH_WATER};
    for (int topic : {1, 2}) {
        for (int page = 1; page <= HELP_TOPICS[topic].page_count; ++page) {
            for (int line = 1; line <= HELP_LINES_PER_PAGE; ++line) {
                const char* text = HELP_TOPICS[topic].lines[page - 1][line - 1];
                for (const char* p = text; *p; ++p) {
                    // Plain char may be signed, and then codes above 127 would come out negative
                    // and never match the set.
                    int c = static_cast<unsigned char>(*p);
                    bool pocket = topic == 1 && page == 1 && line == 12 && p == text && c == GLYPH_POCKET;
                    EXPECT_TRUE((c >= 32 && c < 127) || allowed.count(c) || pocket)
                        << topic << "/" << page << " line " << line << ": byte " << c;
                }
            }
        }
    }
}

TEST_F(HelpPagesTest, TheLetterAShowsOnThePocketPage) {
    std::string line14;
    // Three PgDn from page 1 lead to page 4.
    headless::keys({PGDN, PGDN, PGDN});
    headless::probe([&] { line14 = headless::row_text(text_row(14), TEXT_X, TEXT_X + 35); });
    headless::key(KEY_ESC);
    show_help(1);
    EXPECT_EQ(line14, "yhteytt\u00e4 omaan tukikohtaan omien    ");
}

TEST_F(HelpPagesTest, LastLinesOfTheKeyPagesAsTyped) {
    std::string page1_line18, page2_line15, page2_line5;
    // Taken before any key, so it shows the page the window opens on; the next probe follows PgDn
    // and shows page 2.
    headless::probe([&] { page1_line18 = headless::row_text(text_row(18), TEXT_X, TEXT_X + 35); });
    headless::key(PGDN);
    headless::probe([&] {
        page2_line5 = headless::row_text(text_row(5), TEXT_X, TEXT_X + 35);
        page2_line15 = headless::row_text(text_row(15), TEXT_X, TEXT_X + 35);
    });
    headless::key(KEY_ESC);
    show_help(2);
    EXPECT_EQ(page1_line18, " HOME     = Kohdistin tukikohtaan   ");
    EXPECT_EQ(page2_line5, " V\u00e4lily\u00f6nti = Maa-alueen poisto     ");
    EXPECT_EQ(page2_line15, " Ctrl-V,O,Y,A = Kartan vieritys     ");
}

TEST_F(HelpPagesTest, TheLastPageRedrawsNothingOnEndOrDown) {
    bool scribble_kept = false;
    // Topic 2 has two pages, so one Down reaches the last.
    headless::key(DOWN);
    headless::probe([] {
        // The position is relative to the window at (2, 4): 5 + 2 - 1 = 6 and 10 + 4 - 1 = 13, the
        // cells read back below. The scribble lies over a text line, so a redraw of the page would
        // wipe it out.
        move_cursor(5, 10);
        print_text("%s", "@@@");
    });
    headless::keys({END, DOWN, PGDN});
    headless::probe([&] { scribble_kept = headless::row_text(13, 6, 8) == "@@@"; });
    headless::key(KEY_ESC);
    show_help(2);
    EXPECT_TRUE(scribble_kept);
}

TEST_F(HelpPagesTest, EscOnAnyPageGivesTheBoardBack) {
    static ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::memcpy(before, console_screen, sizeof before);
    // Leaves from pages 1, 3 and 5. The screen isn't drawn again between rounds, so each opening
    // starts from what the last closing restored, and the comparison is always with the first
    // copy.
    for (int pages_on : {0, 2, 4}) {
        for (int i = 0; i < pages_on; ++i) headless::key(PGDN);
        headless::key(KEY_ESC);
        show_help(1);
        EXPECT_EQ(std::memcmp(before, console_screen, sizeof before), 0) << "after " << pages_on << " pages";
    }
}

}  // namespace
