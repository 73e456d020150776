#include "console/terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/support/terminal_model.h"
#include "tui/cp437.h"
#include "tui/text_palette.h"
#include "tui/utf8.h"

namespace {

// What the terminal shows, rebuilt from what draw_screen sends.
using Emulator = TerminalModel;

std::string faults_of(const Emulator& e) {
    std::string all;
    for (const std::string& f : e.faults) all += f + "; ";
    return all;
}

using Screen = ScreenCell[SCREEN_ROWS][MAX_SCREEN_COLUMNS];

void fill(Screen& s, uint8_t character, uint8_t attribute) {
    for (auto& row : s)
        for (auto& c : row) c = {character, attribute};
}

// What the emulator must show in one terminal column: its character, its
// background and, where the character is no blank, its foreground.
void expect_column(Emulator::Cell& shown, char32_t glyph, int attribute, ColourDepth depth, const char* what,
                   int x, int y) {
    ASSERT_EQ(shown.cp, glyph) << what << " at " << x + 1 << "," << y + 1;
    int fg = attribute & 15, bg = (attribute >> 4) & 7;
    constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    switch (depth) {
    case COLOURS_24BIT: {
        auto rgb = [](int c) {
            const TextColour& t = TEXT_PALETTE[c];
            return TerminalModel::rgb(t.red, t.green, t.blue);
        };
        if (glyph != U' ') {
            ASSERT_EQ(shown.fg, rgb(fg)) << what << " at " << x + 1 << "," << y + 1;
        }
        ASSERT_EQ(shown.bg, rgb(bg)) << what << " at " << x + 1 << "," << y + 1;
        break;
    }
    case COLOURS_256:
        if (glyph != U' ') {
            ASSERT_EQ(shown.fg, palette_entry(fg)) << what << " at " << x + 1 << "," << y + 1;
        }
        ASSERT_EQ(shown.bg, palette_entry(bg)) << what << " at " << x + 1 << "," << y + 1;
        break;
    case COLOURS_16:
        if (glyph != U' ') {
            ASSERT_EQ(shown.fg, fg < 8 ? ANSI[fg] : 8 + ANSI[fg - 8]) << what;
        }
        ASSERT_EQ(shown.bg, ANSI[bg]) << what;
        break;
    case COLOURS_8:
        if (glyph != U' ') {
            ASSERT_EQ(shown.fg, ANSI[fg & 7]) << what;
            ASSERT_EQ(shown.bold, fg >= 8) << what;
        }
        ASSERT_EQ(shown.bg, ANSI[bg]) << what;
        break;
    case COLOURS_NONE:
        if (glyph != U' ') {
            ASSERT_EQ(shown.bold, fg >= 8) << what;
        }
        ASSERT_EQ(shown.reverse, bg != 0) << what;
        break;
    }
}

// What the emulator must show for every cell of the screen.
void expect_shows(Emulator& e, const Screen& s, const ScreenLayout& l, ColourDepth depth, const char* what) {
    ASSERT_TRUE(e.faults.empty()) << what << ": " << faults_of(e);
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < l.mode; ++x) {
            const ScreenCell& c = s[y][x];
            if (l.wide) {
                WideGlyph g = wide_glyph(s, l.mode, x, y);
                expect_column(e.at(y, 2 * x), g.left, c.attribute, depth, what, x, y);
                expect_column(e.at(y, 2 * x + 1), g.right, c.attribute, depth, what, x, y);
            } else {
                bool blank = c.character == 0 || c.character == ' ' || c.character == 255;
                expect_column(e.at(y, x), blank ? U' ' : cp437::UNICODE[c.character], c.attribute, depth, what, x, y);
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

// Where a terminal applies REP.
enum Repeats { REPEATS_NONE, REPEATS_ASCII, REPEATS_ALL };

void set_repeats(TerminalCaps& caps, int repeats) {
    caps.repeats_ascii = repeats != REPEATS_NONE;
    caps.repeats_other = repeats == REPEATS_ALL;
}

void set_repeats(Emulator& e, int repeats) {
    e.repeats_ascii = repeats != REPEATS_NONE;
    e.repeats_other = repeats == REPEATS_ALL;
}

struct Terminal {
    const char* what;
    int columns, rows, mode;
    ColourDepth depth;
    bool bce;
    bool wrap_continues = false;
    int repeats = REPEATS_NONE;  // what REP is trusted with, and the terminal applies it to
};

TEST(TerminalScreen, EveryDrawLeavesTheTerminalShowingTheScreen) {
    const Terminal terminals[] = {
        {"wide, 256 colours", 80, 25, MODE_40, COLOURS_256, true},
        {"wide on a larger terminal", 120, 40, MODE_40, COLOURS_256, true},
        {"narrow, 16 colours", 60, 25, MODE_40, COLOURS_16, true},
        {"80 columns, 8 colours", 80, 25, MODE_80, COLOURS_8, true},
        {"wide, no colours, no erase in colour", 80, 25, MODE_40, COLOURS_NONE, false},
        {"wide, rows run on", 80, 25, MODE_40, COLOURS_256, true, true},
        {"80 columns, 16 colours, rows run on", 80, 25, MODE_80, COLOURS_16, true, true},
        {"narrow, rows run on", 40, 25, MODE_40, COLOURS_8, true, true},
        {"wide, 24-bit colour", 80, 25, MODE_40, COLOURS_24BIT, true},
        {"80 columns, 24-bit colour, rows run on", 80, 25, MODE_80, COLOURS_24BIT, true, true},
        {"wide, REP of every glyph", 80, 25, MODE_40, COLOURS_256, true, false, REPEATS_ALL},
        {"wide, REP of ASCII, rows run on", 80, 25, MODE_40, COLOURS_256, true, true, REPEATS_ASCII},
        {"narrow, REP of every glyph, rows run on", 60, 25, MODE_40, COLOURS_16, true, true, REPEATS_ALL},
        {"80 columns, REP of ASCII", 80, 25, MODE_80, COLOURS_8, true, false, REPEATS_ASCII},
        {"wide, REP, no erase in colour", 80, 25, MODE_40, COLOURS_NONE, false, false, REPEATS_ALL},
    };
    for (const Terminal& s : terminals) {
        std::mt19937 rng(7);
        TerminalCaps caps;
        caps.depth = s.depth;
        caps.back_colour_erase = s.bce;
        caps.wrap_continues = s.wrap_continues;
        set_repeats(caps, s.repeats);
        ScreenLayout layout = layout_for(s.columns, s.rows, s.mode);
        Emulator e(s.columns, s.rows, s.bce, s.wrap_continues);
        set_repeats(e, s.repeats);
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
    EXPECT_EQ(out, "\033[0;48;5;16m\033[H\033[2J\033[?25l");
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
    EXPECT_TRUE(e.faults.empty()) << faults_of(e);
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
    EXPECT_TRUE(e.faults.empty()) << faults_of(e);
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
        EXPECT_TRUE(e.faults.empty()) << faults_of(e);
    }
}

TEST(TerminalScreen, TheTextPaletteTakesTheNearestFixedEntries) {
    // Entries below 16 follow the user's theme and are never used.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(palette_entry(c), expected[c]) << c;
}

TEST(TerminalScreen, TwentyFourBitColourSendsTheTextPaletteExactly) {
    // Red and brown as the text mode shows them, not their nearest entries
    // (175,0,0 and 175,95,0).
    struct Case {
        uint8_t attribute;
        int fg, bg;
    };
    const Case cases[] = {
        {0x04, TerminalModel::rgb(170, 0, 0), TerminalModel::rgb(0, 0, 0)},
        {0x16, TerminalModel::rgb(170, 85, 0), TerminalModel::rgb(0, 0, 170)},
        {0x7E, TerminalModel::rgb(255, 255, 85), TerminalModel::rgb(170, 170, 170)},
        {0x48, TerminalModel::rgb(85, 85, 85), TerminalModel::rgb(170, 0, 0)},
    };
    for (const Case& c : cases) {
        TerminalCaps caps;
        caps.depth = COLOURS_24BIT;
        static Screen screen;
        fill(screen, ' ', 0x07);
        screen[5][7] = {'A', c.attribute};
        Emulator e(80, 25);
        ShownScreen shown;
        std::string out;
        draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 1, 1, out);
        e.feed(out);
        ASSERT_TRUE(e.faults.empty()) << faults_of(e);
        EXPECT_EQ(e.at(5, 14).cp, U'A');
        EXPECT_EQ(e.at(5, 14).fg, c.fg) << int(c.attribute);
        EXPECT_EQ(e.at(5, 14).bg, c.bg) << int(c.attribute);
        EXPECT_EQ(e.at(5, 15).bg, c.bg) << int(c.attribute);
    }
}

// A row of one glyph in one colour: how the terminal is told to show it.
struct RepeatCase {
    const char* what;
    uint8_t character;
    int cells;     // from the row's start
    int repeats;   // what REP is trusted with
    const char* row_bytes;  // the row's glyphs and REPs as sent
};

// What draw_screen sends of row 6 (its glyphs and REPs, colours and moves
// left out), the terminal applying REP as the case trusts it to.
std::string sent_for_row(const RepeatCase& c, int columns, Emulator& e) {
    TerminalCaps caps;
    set_repeats(caps, c.repeats);
    static Screen screen;
    fill(screen, ' ', 0x07);
    for (int x = 0; x < c.cells; ++x) screen[5][x] = {c.character, 0x1E};
    screen[5][c.cells] = {'q', 0x07};  // the run ends here
    ShownScreen shown;
    std::string out;
    ScreenLayout layout = layout_for(columns, 25, MODE_40);
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    e.feed(out);
    expect_shows(e, screen, layout, COLOURS_256, c.what);
    // The rest of the screen is the clear's: every glyph sent is of row 6,
    // up to the 'q' that ends it.
    std::string row;
    for (size_t i = 0; i < out.size() && out[i] != 'q'; ++i) {
        if (out[i] == '\033') {
            size_t f = out.find_first_of("ABCDHJbhlm", i + 2);
            if (out[f] == 'b') row += out.substr(i, f + 1 - i);
            i = f;
        } else if (out[i] != '\n' && out[i] != '\r' && out[i] != '\b') {
            row += out[i];
        }
    }
    return row;
}

TEST(TerminalScreen, ARunOfOneGlyphIsSentOnceWithARepeatWhereTheTerminalRepeatsIt) {
    const RepeatCase cases[] = {
        {"blocks, wide: one glyph and REP of the other 19 columns", 219, 10, REPEATS_ALL, "█\033[19b"},
        {"blocks where only ASCII repeats", 219, 10, REPEATS_ASCII, "████████████████████"},
        {"blocks where nothing repeats", 219, 3, REPEATS_NONE, "██████"},
        {"a double line", 205, 4, REPEATS_ALL, "═\033[7b"},
        {"one block: REP would be no shorter", 219, 1, REPEATS_ALL, "██"},
        {"two blocks: REP is shorter", 219, 2, REPEATS_ALL, "█\033[3b"},
        {"blanks in colour", ' ', 6, REPEATS_ALL, " \033[11b"},
        {"two blank cells: four columns, no shorter", ' ', 2, REPEATS_ALL, "    "},
        {"letters: ASCII", 'x', 5, REPEATS_ALL, "x x x x x "},
        {"a shade where ASCII repeats", 176, 2, REPEATS_ASCII, "░░░░"},
    };
    for (const RepeatCase& c : cases) {
        Emulator e(80, 25);
        set_repeats(e, c.repeats);
        EXPECT_EQ(sent_for_row(c, 80, e), c.row_bytes) << c.what;
    }
}

TEST(TerminalScreen, ARepeatNeverReachesTheTerminalsLastColumn) {
    // A whole row of blocks: REP up to the last cell, which is written as it is.
    RepeatCase c{"a full row", 219, 39, REPEATS_ALL, ""};
    static Screen screen;
    fill(screen, ' ', 0x07);
    for (int x = 0; x < MODE_40; ++x) screen[5][x] = {219, 0x1E};
    for (bool continues : {false, true}) {
        TerminalCaps caps;
        caps.wrap_continues = continues;
        set_repeats(caps, c.repeats);
        Emulator e(80, 25, true, continues);
        set_repeats(e, c.repeats);
        ShownScreen shown;
        std::string out;
        draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 1, 1, out);
        e.feed(out);
        expect_shows(e, screen, layout_for(80, 25, MODE_40), COLOURS_256, c.what);
        EXPECT_NE(out.find("█\033[77b██"), std::string::npos) << continues;
    }
}

TEST(TerminalScreen, ARepeatTrustedWhereTheTerminalIgnoresItShowsAWrongScreen) {
    // The model's own check: blocks sent with REP to a terminal that repeats
    // only ASCII (as tmux does) leave their columns unwritten.
    Emulator e(80, 25);
    set_repeats(e, REPEATS_ASCII);
    TerminalCaps caps;
    set_repeats(caps, REPEATS_ALL);
    static Screen screen;
    fill(screen, ' ', 0x07);
    for (int x = 0; x < 10; ++x) screen[5][x] = {219, 0x1E};
    ShownScreen shown;
    std::string out;
    draw_screen(shown, layout_for(80, 25, MODE_40), caps, screen, false, 1, 1, out);
    e.feed(out);
    EXPECT_EQ(e.at(5, 0).cp, U'█');
    EXPECT_EQ(e.at(5, 1).cp, U' ');
    EXPECT_EQ(e.at(5, 19).cp, U' ');
}

TEST(TerminalScreen, TheColourDepthFollowsWhatTheTerminalSaysOfItself) {
    struct Case {
        bool known;
        int colours;
        bool direct;
        const char* colorterm;
        ColourDepth depth;
    };
    const Case cases[] = {
        {true, 256, false, nullptr, COLOURS_256},
        {true, 256, false, "truecolor", COLOURS_24BIT},
        {true, 256, false, "24bit", COLOURS_24BIT},
        {true, 8, false, "truecolor", COLOURS_24BIT},
        {true, 256, false, "yes", COLOURS_256},
        {true, 256, false, "", COLOURS_256},
        {true, 256, true, nullptr, COLOURS_24BIT},      // RGB or Tc
        {true, 1 << 24, false, nullptr, COLOURS_24BIT},  // a direct-colour description
        {true, 88, false, nullptr, COLOURS_16},
        {true, 16, false, nullptr, COLOURS_16},
        {true, 8, false, nullptr, COLOURS_8},
        {true, -1, false, nullptr, COLOURS_NONE},
        {false, -1, false, nullptr, COLOURS_8},
        {false, -1, false, "truecolor", COLOURS_24BIT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour_depth(c.known, c.colours, c.direct, c.colorterm), c.depth)
            << c.known << " " << c.colours << " " << c.direct << " " << (c.colorterm ? c.colorterm : "(unset)");
}

// A board of land, drawn once; then the cells of `change`, one draw each,
// so that every draw moves from where the one before left the cursor.
struct MoveCase {
    const char* what;
    int x0, y0;  // the cell changed first (0-based)
    int x, y;    // the cell changed next
    const char* move;  // what the second draw moves with
};

TEST(TerminalScreen, MovesAreRelativeWhereThatIsShorter) {
    const MoveCase cases[] = {
        {"the same cell again: two backspaces", 12, 6, 12, 6, "\b\b"},
        {"one cell back: four backspaces", 12, 6, 11, 6, "\b\b\b\b"},
        {"three cells back: CUB", 12, 6, 10, 6, "\033[6D"},
        {"two cells on: CUF", 12, 6, 14, 6, "\033[2C"},
        {"to the row's start", 30, 6, 0, 6, "\r"},
        {"the row below, one cell on", 12, 6, 14, 7, "\n\033[2C"},
        {"the row below, at its start", 12, 6, 0, 7, "\n\r"},
        {"two rows down", 12, 6, 13, 8, "\n\n"},
        {"a row up", 12, 6, 12, 5, "\033[A\b\b"},
        {"far away: absolute", 12, 6, 30, 20, "\033[21;61H"},
        {"to the top left corner", 12, 6, 0, 0, "\033[H"},
        {"to a row's start far away", 30, 6, 0, 20, "\033[21H"},
    };
    for (const MoveCase& c : cases) {
        TerminalCaps caps;
        ScreenLayout layout = layout_for(80, 25, MODE_40);
        ShownScreen shown;
        Emulator e(80, 25);
        static Screen screen;
        fill(screen, 219, 0x02);
        std::string out;
        draw_screen(shown, layout, caps, screen, false, 1, 1, out);
        screen[c.y0][c.x0] = {219, 0x04};
        draw_screen(shown, layout, caps, screen, false, 1, 1, out);
        e.feed(out);
        screen[c.y][c.x] = {219, c.x == c.x0 && c.y == c.y0 ? uint8_t(0x02) : uint8_t(0x04)};
        std::string second;
        draw_screen(shown, layout, caps, screen, false, 1, 1, second);
        EXPECT_EQ(second.substr(0, std::string(c.move).size()), c.move) << c.what;
        e.feed(second);
        expect_shows(e, screen, layout, COLOURS_256, c.what);
    }
}

TEST(TerminalScreen, AShortGapOfBlanksInThePensBackgroundIsWrittenRatherThanMovedOver) {
    TerminalCaps caps;
    ScreenLayout layout = layout_for(80, 25, MODE_40);
    ShownScreen shown;
    Emulator e(80, 25);
    static Screen screen;
    fill(screen, ' ', 0x17);
    std::string out;
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    e.feed(out);
    screen[4][10] = {'a', 0x1F};
    screen[4][12] = {'b', 0x1F};  // one blank cell between: two blanks beat CUF 2
    screen[4][20] = {'c', 0x1F};  // seven between: CUF
    out.clear();
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    EXPECT_EQ(out, "\033[5;21H\033[38;5;231ma   b \033[14Cc ");
    e.feed(out);
    expect_shows(e, screen, layout, COLOURS_256, "gaps");
}

TEST(TerminalScreen, TheCursorHoleCostsABackgroundAndAtMostTwentyBytes) {
    // A base square: its hole is a blank whose background is black. Once
    // the pen holds the base's foreground (from the first time back), the
    // hole leaves it there, and both ways need only the background.
    TerminalCaps caps;
    ScreenLayout layout = layout_for(80, 25, MODE_40);
    ShownScreen shown;
    Emulator e(80, 25);
    static Screen screen;
    fill(screen, 176, 0x13);
    screen[6][12] = {254, 0x74};
    std::string out;
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    e.feed(out);
    const char* expected[] = {
        "\033[7;25H\033[48;5;16m  ",                    // from wherever the repaint ended
        "\b\b\033[38;5;124;48;5;248m\xe2\x96\xa0 ",      // the base, and its foreground
        "\b\b\033[48;5;16m  ",                          // the hole: 15 bytes
        "\b\b\033[48;5;248m\xe2\x96\xa0 ",              // the base: 18 bytes
        "\b\b\033[48;5;16m  ",
        "\b\b\033[48;5;248m\xe2\x96\xa0 ",
    };
    for (int blink = 0; blink < 6; ++blink) {
        screen[6][12] = blink % 2 == 0 ? ScreenCell{' ', 0x04} : ScreenCell{254, 0x74};
        out.clear();
        draw_screen(shown, layout, caps, screen, false, 1, 1, out);
        EXPECT_EQ(out, expected[blink]) << blink;
        if (blink >= 2) {
            EXPECT_LE(out.size(), 20u) << blink;
        }
        e.feed(out);
        expect_shows(e, screen, layout, COLOURS_256, "the hole");
    }
}

TEST(TerminalScreen, ABlankSetsOnlyItsBackgroundOrAlsoTheForegroundOfTheCellAfterIt) {
    struct Case {
        const char* what;
        ScreenCell first, second;
        const char* sent;
    };
    const Case cases[] = {
        {"a blank on a new background", {' ', 0x40}, {219, 0x2A}, "\033[48;5;124m  \033[38;5;83;48;5;34m██"},
        {"a blank, then a glyph of its background", {' ', 0x40}, {'x', 0x4E}, "\033[38;5;227;48;5;124m  x "},
        {"a blank in the pen's background", {' ', 0x1C}, {219, 0x1A}, "  \033[38;5;83m██"},
    };
    for (const Case& c : cases) {
        TerminalCaps caps;
        ScreenLayout layout = layout_for(80, 25, MODE_40);
        ShownScreen shown;
        Emulator e(80, 25);
        static Screen screen;
        fill(screen, 219, 0x12);
        std::string out;
        draw_screen(shown, layout, caps, screen, false, 1, 1, out);
        screen[3][5] = c.first;
        screen[3][6] = c.second;
        std::string change;
        draw_screen(shown, layout, caps, screen, false, 1, 1, change);
        // After the move to the cell.
        EXPECT_EQ(change.substr(change.find('H') + 1), c.sent) << c.what;
        e.feed(out + change);
        expect_shows(e, screen, layout, COLOURS_256, c.what);
    }
}

TEST(TerminalScreen, RowsRunOnWithoutAMoveWhereTheMarginsWrapAfterTheLastColumn) {
    for (bool continues : {false, true}) {
        TerminalCaps caps;
        caps.wrap_continues = continues;
        for (int mode : {MODE_40, MODE_80}) {
            ScreenLayout layout = layout_for(80, 25, mode);
            ShownScreen shown;
            Emulator e(80, 25, true, continues);
            static Screen screen;
            fill(screen, 177, 0x13);
            std::string out;
            draw_screen(shown, layout, caps, screen, false, 1, 1, out);
            e.feed(out);
            expect_shows(e, screen, layout, COLOURS_256, continues ? "run on" : "moved");
            EXPECT_EQ(e.run_ons, continues ? 24 : 0);
            // Moves: the clear's home, and without the wrap one per row.
            size_t moves = 0;
            for (size_t i = out.find("\033["); i != std::string::npos; i = out.find("\033[", i + 1)) {
                size_t end = out.find_first_of("HmJlhABCD", i + 2);
                if (out[end] == 'H') ++moves;
            }
            EXPECT_EQ(moves, continues ? 1u : 25u) << mode;
            // A change after the last column of a row moves absolutely:
            // terminals disagree where a relative move from there goes.
            screen[24][mode - 2] = {177, 0x14};
            screen[3][4] = {177, 0x14};
            out.clear();
            draw_screen(shown, layout, caps, screen, false, 1, 1, out);
            e.feed(out);
            expect_shows(e, screen, layout, COLOURS_256, "after the run-on");
            EXPECT_EQ(e.relative_moves, 0);
        }
    }
}

// Terminal columns from..to (0-based) of a row of the wide drawing.
std::string wide_row(const Screen& screen, int y, int from_cell, int to_cell) {
    std::string out;
    for (int x = from_cell; x <= to_cell; ++x) {
        WideGlyph g = wide_glyph(screen, MODE_40, x, y);
        cp437::append_utf8(out, g.left);
        cp437::append_utf8(out, g.right);
    }
    return out;
}

TEST(TerminalScreen, ALoneGlyphFillsItsCellAsItsShapeAsks) {
    struct Case {
        uint8_t character;
        const char* columns;  // UTF-8, two columns
    };
    const Case cases[] = {
        // Blocks and shades go on; letters and other glyphs leave a blank.
        {219, "██"}, {220, "▄▄"}, {223, "▀▀"}, {176, "░░"}, {177, "▒▒"}, {178, "▓▓"},
        {'A', "A "}, {254, "■ "}, {221, "▌ "}, {0, "  "}, {255, "  "},
        // A right arm goes on through the right column.
        {196, "──"}, {218, "┌─"}, {192, "└─"}, {195, "├─"}, {197, "┼─"}, {214, "╓─"},
        {205, "══"}, {201, "╔═"}, {200, "╚═"}, {213, "╒═"}, {216, "╪═"}, {203, "╦═"},
        // Only a left arm: the glyph closes on the right, its arm comes in.
        {191, "─┐"}, {217, "─┘"}, {180, "─┤"}, {187, "═╗"}, {188, "═╝"}, {185, "═╣"}, {189, "─╜"},
        // A vertical line with nothing to tell its side stays on the left.
        {179, "│ "}, {186, "║ "},
    };
    static Screen screen;
    for (const Case& c : cases) {
        fill(screen, ' ', 0x07);
        screen[10][20] = {c.character, 0x07};
        EXPECT_EQ(wide_row(screen, 10, 20, 20), c.columns) << int(c.character);
    }
}

// Rows of cells from text: a UTF-8 character per cell, its CP437 code in
// the cell; "." keeps what the screen has.
void paint(Screen& screen, int x0, int y0, std::initializer_list<const char*> rows, uint8_t attribute) {
    int y = y0;
    for (const char* row : rows) {
        std::u32string cells = utf8_widen(row);
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] != U'.') screen[y][x0 + static_cast<int>(i)] = {static_cast<uint8_t>(cp437::code_of(cells[i])), attribute};
        ++y;
    }
}

TEST(TerminalScreen, FramesCloseOnTheOutsideOfTheirCellsOnBothSides) {
    static Screen screen;
    auto water = [] { fill(screen, 176, 0x13); };

    // A window alone: both edges on the outside, nothing of its colour beyond.
    water();
    paint(screen, 3, 5, {"╔═══╗", "║ab ║", "╚═══╝"}, 0x7F);
    EXPECT_EQ(wide_row(screen, 5, 2, 8), "░░╔════════╗░░");
    EXPECT_EQ(wide_row(screen, 6, 2, 8), "░░║ a b    ║░░");
    EXPECT_EQ(wide_row(screen, 7, 2, 8), "░░╚════════╝░░");

    // A title over both corners: the bottom corners tell the sides.
    water();
    paint(screen, 3, 5, {"Otsik", "║   ║", "╚═══╝"}, 0x7F);
    EXPECT_EQ(wide_row(screen, 6, 3, 7), "║        ║");

    // A window over the other's top corners, in the same colours: the
    // corners below tell, not the covering window's edges.
    water();
    paint(screen, 3, 5, {"╔═══╗", "║   ║", "║   ║", "╚═══╝"}, 0x7F);
    paint(screen, 7, 3, {"╔═══╗", "║   ║", "╚═══╝"}, 0x7F);
    EXPECT_EQ(wide_row(screen, 6, 3, 7), "║        ║");
    EXPECT_EQ(wide_row(screen, 7, 3, 7), "║        ║");
    EXPECT_EQ(wide_row(screen, 4, 7, 11), "║        ║");

    // Two windows side by side: each closes on its own outside.
    water();
    paint(screen, 3, 5, {"╔═╗╔═╗", "║a║║b║", "╚═╝╚═╝"}, 0x4F);
    EXPECT_EQ(wide_row(screen, 6, 3, 8), "║ a  ║║ b  ║");

    // No corner at all, as in a window cut at the screen's edges: the
    // side of the line's own background is the inside.
    water();
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        paint(screen, 10, y, {"║  "}, 0x70);
        paint(screen, 20, y, {"  ║"}, 0x70);
    }
    EXPECT_EQ(wide_row(screen, 12, 9, 11), "░░║   ");
    EXPECT_EQ(wide_row(screen, 12, 20, 23), "     ║░░");

    // The player table's title runs up to its corner.
    water();
    paint(screen, 1, 6, {"╔═#═Liitot:╗", "║          ║"}, 0x7F);
    EXPECT_EQ(wide_row(screen, 6, 10, 13), "t : ═╗░░");
    EXPECT_EQ(wide_row(screen, 7, 11, 13), "   ║░░");
    // It ends at the screen's last column.
    paint(screen, 28, 6, {"╔══════════╗", "║          ║", "╚══════════╝"}, 0x7F);
    EXPECT_EQ(wide_row(screen, 7, 38, 39), "   ║");
    EXPECT_EQ(wide_row(screen, 8, 38, 39), "═══╝");
}

TEST(TerminalScreen, ChangingACornerRedrawsTheEdgesItFaces) {
    // The vertical lines stay what they are; only their corners change, and
    // with them the half the lines are drawn in.
    TerminalCaps caps;
    ScreenLayout layout = layout_for(80, 25, MODE_40);
    ShownScreen shown;
    Emulator e(80, 25);
    static Screen screen;
    fill(screen, 176, 0x13);
    paint(screen, 3, 5, {"╔═══", "║   ", "║   ", "╚═══"}, 0x7F);
    std::string out;
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    e.feed(out);
    EXPECT_EQ(e.at(6, 6).cp, U'║');
    paint(screen, 3, 5, {"╗"}, 0x7F);
    paint(screen, 3, 8, {"╝"}, 0x7F);
    out.clear();
    draw_screen(shown, layout, caps, screen, false, 1, 1, out);
    e.feed(out);
    expect_shows(e, screen, layout, COLOURS_256, "after the corners changed");
    EXPECT_EQ(e.at(6, 6).cp, U' ');
    EXPECT_EQ(e.at(6, 7).cp, U'║');
    EXPECT_EQ(e.at(7, 7).cp, U'║');
}

}  // namespace
