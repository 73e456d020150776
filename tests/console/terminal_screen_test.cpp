#include "console/terminal_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tui/cp437.h"

namespace {

// A small terminal that understands what draw_screen sends, so that tests
// can look at what a user would see.
struct Emulator {
    struct Cell {
        char32_t cp = U' ';
        int fg = -1, bg = -1;
        bool bold = false, reverse = false;
    };
    int columns, rows;
    bool bce;
    std::vector<Cell> cells;
    int row = 0, column = 0;
    Cell pen;
    bool cursor_visible = true;
    int wraps = 0;  // writes past the last column

    Emulator(int c, int r, bool back_colour_erase = true)
        : columns(c), rows(r), bce(back_colour_erase), cells(static_cast<size_t>(c * r)) {}

    Cell& at(int r, int c) { return cells[static_cast<size_t>(r * columns + c)]; }

    void sgr(const std::vector<int>& p) {
        if (p.empty()) pen = Cell{};
        for (size_t i = 0; i < p.size(); ++i) {
            int n = p[i];
            if (n == 0) pen = Cell{};
            else if (n == 38 && i + 2 < p.size()) { pen.fg = p[i + 2]; i += 2; }
            else if (n == 48 && i + 2 < p.size()) { pen.bg = p[i + 2]; i += 2; }
            else if (n >= 30 && n <= 37) pen.fg = n - 30;
            else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
            else if (n >= 40 && n <= 47) pen.bg = n - 40;
            else if (n == 1) pen.bold = true;
            else if (n == 22) pen.bold = false;
            else if (n == 7) pen.reverse = true;
            else if (n == 27) pen.reverse = false;
            else ADD_FAILURE() << "unexpected SGR " << n;
        }
    }

    void put(char32_t cp) {
        if (column >= columns) {
            ++wraps;
            column = 0;
            ++row;
        }
        if (row >= rows) return;
        Cell c = pen;
        c.cp = cp;
        at(row, column) = c;
        ++column;
    }

    void feed(const std::string& s) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data());
        size_t n = s.size();
        for (size_t i = 0; i < n;) {
            if (b[i] == 27) {
                ASSERT_LT(i + 1, n);
                ASSERT_EQ(b[i + 1], '[') << "only CSI sequences are expected";
                i += 2;
                char prefix = 0;
                if (b[i] == '?') prefix = static_cast<char>(b[i++]);
                std::vector<int> p;
                int value = 0;
                bool any = false;
                while (i < n && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
                    if (b[i] == ';') { p.push_back(value); value = 0; any = false; }
                    else { value = value * 10 + (b[i] - '0'); any = true; }
                    ++i;
                }
                if (any || !p.empty()) p.push_back(value);
                ASSERT_LT(i, n);
                char final = static_cast<char>(b[i++]);
                int p0 = p.empty() ? 0 : p[0];
                if (prefix == '?') {
                    ASSERT_EQ(p0, 25);
                    cursor_visible = final == 'h';
                } else if (final == 'H') {
                    row = (p0 > 0 ? p0 : 1) - 1;
                    column = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1;
                } else if (final == 'C') {
                    column += p0 > 0 ? p0 : 1;
                } else if (final == 'J') {
                    ASSERT_EQ(p0, 2);
                    Cell blank;
                    if (bce) blank.bg = pen.bg;
                    for (auto& c : cells) c = blank;
                } else if (final == 'm') {
                    sgr(p);
                } else {
                    ADD_FAILURE() << "unexpected sequence ending " << final;
                }
                continue;
            }
            char32_t cp = b[i];
            int len = 1;
            if (b[i] >= 0xE0) { cp = b[i] & 0x0F; len = 3; }
            else if (b[i] >= 0xC0) { cp = b[i] & 0x1F; len = 2; }
            for (int k = 1; k < len; ++k) cp = (cp << 6) | (b[i + k] & 0x3F);
            i += static_cast<size_t>(len);
            put(cp);
        }
    }
};

using Screen = ScreenCell[SCREEN_ROWS][MAX_SCREEN_COLUMNS];

void fill(Screen& s, uint8_t character, uint8_t attribute) {
    for (auto& row : s)
        for (auto& c : row) c = {character, attribute};
}

// What the emulator must show for one cell of the screen.
void expect_shows(Emulator& e, const Screen& s, const ScreenLayout& l, ColourDepth depth, const char* what) {
    int width = l.wide ? 2 : 1;
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < l.mode; ++x) {
            const ScreenCell& c = s[y][x];
            bool blank = c.character == 0 || c.character == ' ' || c.character == 255;
            char32_t glyph = blank ? U' ' : cp437::UNICODE[c.character];
            Emulator::Cell& left = e.at(y, x * width);
            ASSERT_EQ(left.cp, glyph) << what << " at " << x + 1 << "," << y + 1;
            int fg = c.attribute & 15, bg = (c.attribute >> 4) & 7;
            switch (depth) {
            case COLOURS_256:
                if (glyph != U' ') {
                    ASSERT_EQ(left.fg, palette_entry(fg)) << what;
                }
                ASSERT_EQ(left.bg, palette_entry(bg)) << what << " at " << x + 1 << "," << y + 1;
                break;
            case COLOURS_16: {
                constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
                if (glyph != U' ') {
                    ASSERT_EQ(left.fg, fg < 8 ? ANSI[fg] : 8 + ANSI[fg - 8]) << what;
                }
                ASSERT_EQ(left.bg, ANSI[bg]) << what;
                break;
            }
            case COLOURS_8: {
                constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
                if (glyph != U' ') {
                    ASSERT_EQ(left.fg, ANSI[fg & 7]) << what;
                    ASSERT_EQ(left.bold, fg >= 8) << what;
                }
                ASSERT_EQ(left.bg, ANSI[bg]) << what;
                break;
            }
            case COLOURS_NONE:
                ASSERT_EQ(left.reverse, bg != 0) << what;
                break;
            }
            if (l.wide) {
                Emulator::Cell& right = e.at(y, x * 2 + 1);
                ASSERT_EQ(right.cp, right_half(c.character)) << what << " at " << x + 1 << "," << y + 1;
                ASSERT_EQ(right.bg, left.bg) << what;
            }
        }
    ASSERT_EQ(e.wraps, 0) << what;
}

const uint8_t CHARACTERS[] = {' ', 0, 255, 'A', 'x', 0x84, 219, 220, 223, 176, 177, 178, 254, 196, 205,
                              218, 191, 201, 187, 179, 186, 197, 216, 30, 88};

void scribble(Screen& s, std::mt19937& rng, int columns) {
    int x0 = static_cast<int>(rng() % columns), y0 = static_cast<int>(rng() % SCREEN_ROWS);
    int w = 1 + static_cast<int>(rng() % 6), h = 1 + static_cast<int>(rng() % 3);
    uint8_t ch = CHARACTERS[rng() % sizeof CHARACTERS];
    uint8_t attr = static_cast<uint8_t>(rng() % 128);
    for (int y = y0; y < y0 + h && y < SCREEN_ROWS; ++y)
        for (int x = x0; x < x0 + w && x < columns; ++x) s[y][x] = {ch, attr};
}

struct Terminal {
    const char* what;
    int columns, rows, mode;
    ColourDepth depth;
    bool bce;
};

TEST(TerminalScreen, EveryDrawLeavesTheTerminalShowingTheScreen) {
    const Terminal terminals[] = {
        {"wide, 256 colours", 80, 25, MODE_40, COLOURS_256, true},
        {"wide on a larger terminal", 120, 40, MODE_40, COLOURS_256, true},
        {"narrow, 16 colours", 60, 25, MODE_40, COLOURS_16, true},
        {"80 columns, 8 colours", 80, 25, MODE_80, COLOURS_8, true},
        {"wide, no colours, no erase in colour", 80, 25, MODE_40, COLOURS_NONE, false},
    };
    for (const Terminal& s : terminals) {
        std::mt19937 rng(7);
        TerminalCaps caps;
        caps.depth = s.depth;
        caps.back_colour_erase = s.bce;
        ScreenLayout layout = layout_for(s.columns, s.rows, s.mode);
        Emulator e(s.columns, s.rows, s.bce);
        ShownScreen shown;
        static Screen screen;
        fill(screen, ' ', 0x07);
        for (int round = 0; round < 60; ++round) {
            for (int k = 0; k < 1 + round % 4; ++k) scribble(screen, rng, s.mode);
            std::string out;
            draw_screen(shown, layout, caps, screen, false, 1, 1, out);
            e.feed(out);
            expect_shows(e, screen, layout, s.depth, s.what);
        }
    }
}

TEST(TerminalScreen, OnlyChangedCellsAreSent) {
    TerminalCaps caps;
    ScreenLayout layout = layout_for(80, 25, MODE_40);
    ShownScreen shown;
    static Screen screen;
    fill(screen, 219, 0x12);
    std::string out;
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    size_t full = out.size();

    out.clear();
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    EXPECT_EQ(out, "") << "nothing changed, nothing sent";

    screen[9][19] = {176, 0x16};
    out.clear();
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    // A move to column 39 of row 10, the new foreground, the shade twice.
    EXPECT_EQ(out, "\033[10;39H\033[38;5;130m\xe2\x96\x91\xe2\x96\x91");
    EXPECT_LT(out.size(), full / 100);
}

TEST(TerminalScreen, ABlankScreenIsDrawnByTheClearAlone) {
    TerminalCaps caps;
    ShownScreen shown;
    static Screen screen;
    fill(screen, ' ', 0x07);
    std::string out;
    draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 1, 1, out);
    EXPECT_EQ(out, "\033[0m\033[0;38;5;248;48;5;16m\033[H\033[2J\033[?25l");
}

TEST(TerminalScreen, ANewLayoutOrAnInvalidatedScreenRepaintsEverything) {
    TerminalCaps caps;
    ShownScreen shown;
    static Screen screen;
    fill(screen, 'X', 0x1E);
    std::string out;
    draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 1, 1, out);

    Emulator narrow(70, 25);
    out.clear();
    draw_screen(shown, layout_for(70, 25, MODE_40), caps, screen, false, 1, 1, out);
    narrow.feed(out);
    expect_shows(narrow, screen, layout_for(70, 25, MODE_40), COLOURS_256, "after a resize");

    Emulator again(70, 25);
    shown.valid = false;  // what a mode change or a resume does
    out.clear();
    draw_screen(shown, layout_for(70, 25, MODE_40), caps, screen, false, 1, 1, out);
    again.feed(out);
    expect_shows(again, screen, layout_for(70, 25, MODE_40), COLOURS_256, "after invalidation");
}

TEST(TerminalScreen, TheHardwareCursorIsShownAtItsCellOrHidden) {
    TerminalCaps caps;
    ShownScreen shown;
    static Screen screen;
    fill(screen, ' ', 0x07);
    std::string out;
    Emulator e(80, 25);
    draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, true, 5, 3, out);
    e.feed(out);
    EXPECT_TRUE(e.cursor_visible);
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.column, 8);  // cell 5 starts at terminal column 9

    out.clear();
    draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 5, 3, out);
    e.feed(out);
    EXPECT_FALSE(e.cursor_visible);
}

TEST(TerminalScreen, TheLastCellIsNotWrittenWhereItWouldScroll) {
    TerminalCaps caps;
    caps.wraps_at_last_column = true;
    ShownScreen shown;
    static Screen screen;
    fill(screen, 'Z', 0x07);
    std::string out;
    Emulator e(40, 25);
    draw_screen(shown, layout_for(40, 25, MODE_40), caps, screen, false, 1, 1, out);
    e.feed(out);
    EXPECT_EQ(e.wraps, 0);
    EXPECT_EQ(e.at(24, 38).cp, U'Z');
    EXPECT_EQ(e.at(24, 39).cp, U' ');
}

TEST(TerminalScreen, ATooSmallTerminalShowsTheSizeNeeded) {
    struct Case {
        int columns, rows, mode;
        bool fits;
        const char* note;
    };
    const Case cases[] = {
        {80, 24, MODE_40, false, "(80 x 24). Tarvitaan 80 x 25 (vähintään 40 x 25)."},
        {39, 25, MODE_40, false, "(39 x 25)"},
        {40, 25, MODE_40, true, nullptr},
        {79, 30, MODE_80, false, "Tarvitaan 80 x 25."},
        {80, 25, MODE_80, true, nullptr},
    };
    for (const Case& c : cases) {
        ScreenLayout l = layout_for(c.columns, c.rows, c.mode);
        EXPECT_EQ(l.fits, c.fits) << c.columns << "x" << c.rows;
        if (!c.note) continue;
        ShownScreen shown;
        std::string out;
        draw_size_note(shown, l, TerminalCaps{}, out);
        Emulator e(c.columns, c.rows);
        e.feed(out);
        std::string text;
        for (int r = 0; r < c.rows; ++r) {
            for (int k = 0; k < c.columns; ++k) cp437::append_utf8(text, e.at(r, k).cp);
            text += '\n';
        }
        // The note may wrap; compare with the lines joined.
        std::string joined;
        bool space = false;
        for (char ch : text) {
            if (ch == ' ' || ch == '\n') { space = !joined.empty(); continue; }
            if (space) joined += ' ';
            space = false;
            joined += ch;
        }
        EXPECT_NE(joined.find(c.note), std::string::npos) << joined;
        EXPECT_FALSE(e.cursor_visible);
        EXPECT_EQ(e.wraps, 0);
    }
}

TEST(TerminalScreen, TheTextPaletteTakesTheNearestFixedEntries) {
    // Entries below 16 follow the user's theme and are never used.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(palette_entry(c), expected[c]) << c;
}

TEST(TerminalScreen, TheRightColumnContinuesBlocksShadesAndHorizontalLines) {
    struct Case {
        uint8_t character;
        char32_t right;
    };
    const Case cases[] = {
        {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {176, U'░'}, {177, U'▒'}, {178, U'▓'},
        {196, U'─'}, {218, U'─'}, {192, U'─'}, {195, U'─'}, {197, U'─'}, {214, U'─'},
        {205, U'═'}, {201, U'═'}, {200, U'═'}, {213, U'═'}, {216, U'═'},
        {191, U' '}, {217, U' '}, {179, U' '}, {187, U' '}, {180, U' '}, {'A', U' '}, {254, U' '},
        {221, U' '}, {0, U' '},
    };
    for (const Case& c : cases) EXPECT_EQ(right_half(c.character), c.right) << int(c.character);
}

}  // namespace
