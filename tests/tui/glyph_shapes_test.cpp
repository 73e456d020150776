#include "tui/glyph_shapes.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/windows.h"

namespace {

std::string utf8_of(int code) {
    std::string s;
    append_utf8(s, cp437::UNICODE[code]);
    return s;
}

// Each frame glyph's arms as its Unicode name gives them (BOX DRAWINGS
// LIGHT VERTICAL AND LEFT, ... DOWN DOUBLE AND LEFT SINGLE): up, down, left,
// right, 0 none, 1 single, 2 double. Keyed by the character, so a table out
// of order against the code page shows.
struct NamedArms {
    const char* glyph;
    const char* arms;
};

constexpr NamedArms BY_NAME[] = {
    {"│", "1100"}, {"┤", "1110"}, {"╡", "1120"}, {"╢", "2210"}, {"╖", "0210"}, {"╕", "0120"}, {"╣", "2220"},
    {"║", "2200"}, {"╗", "0220"}, {"╝", "2020"}, {"╜", "2010"}, {"╛", "1020"}, {"┐", "0110"}, {"└", "1001"},
    {"┴", "1011"}, {"┬", "0111"}, {"├", "1101"}, {"─", "0011"}, {"┼", "1111"}, {"╞", "1102"}, {"╟", "2201"},
    {"╚", "2002"}, {"╔", "0202"}, {"╩", "2022"}, {"╦", "0222"}, {"╠", "2202"}, {"═", "0022"}, {"╬", "2222"},
    {"╧", "1022"}, {"╨", "2011"}, {"╤", "0122"}, {"╥", "0211"}, {"╙", "2001"}, {"╘", "1002"}, {"╒", "0102"},
    {"╓", "0201"}, {"╫", "2211"}, {"╪", "1122"}, {"┘", "1010"}, {"┌", "0101"},
};

std::string arms_text(FrameArms a) {
    return {char('0' + a.up), char('0' + a.down), char('0' + a.left), char('0' + a.right)};
}

TEST(GlyphShapesTest, EveryFrameGlyphHasTheArmsItsCharacterIsNamedFor) {
    int seen = 0;
    for (int code = 0; code < 256; ++code) {
        for (const NamedArms& named : BY_NAME) {
            if (utf8_of(code) != named.glyph) continue;
            ASSERT_TRUE(is_frame_glyph(code)) << named.glyph << " is code " << code;
            EXPECT_EQ(arms_text(frame_arms(code)), named.arms) << named.glyph << " (code " << code << ")";
            ++seen;
        }
    }
    EXPECT_EQ(seen, LAST_FRAME_GLYPH - FIRST_FRAME_GLYPH + 1);
}

// How many of a glyph's 64 dots are lit, and where.
struct BlockCase {
    const char* glyph;
    int lit;                  // of 64
    uint8_t top_row, bottom;  // the first and last rows' dots
};

constexpr BlockCase BLOCKS[] = {
    {"░", 16, 0x22, 0x88}, {"▒", 32, 0x55, 0xaa}, {"▓", 48, 0x77, 0xdd}, {"█", 64, 0xff, 0xff},
    {"▄", 32, 0x00, 0xff}, {"▀", 32, 0xff, 0x00}, {"▌", 32, 0xf0, 0xf0}, {"▐", 32, 0x0f, 0x0f},
    {"■", 16, 0x00, 0x00},
};

TEST(GlyphShapesTest, BlockAndShadeGlyphsLightTheDotsTheirNamesSay) {
    for (const BlockCase& c : BLOCKS) {
        const BlockGlyph* found = nullptr;
        for (const BlockGlyph& g : BLOCK_GLYPHS)
            if (utf8_of(g.code) == c.glyph) found = &g;
        ASSERT_NE(found, nullptr) << c.glyph;
        int lit = 0;
        for (uint8_t row : found->rows) lit += std::popcount(row);
        EXPECT_EQ(lit, c.lit) << c.glyph;
        EXPECT_EQ(found->rows[0], c.top_row) << c.glyph;
        EXPECT_EQ(found->rows[7], c.bottom) << c.glyph;
    }
    EXPECT_EQ(std::size(BLOCK_GLYPHS), std::size(BLOCKS));
}

// Shade glyphs side by side and above each other continue their pattern:
// a row's dots repeat every four columns, and every row pair alternates.
TEST(GlyphShapesTest, ShadesTileWithoutASeam) {
    for (int code : {176, 177, 178}) {
        for (const BlockGlyph& g : BLOCK_GLYPHS) {
            if (g.code != code) continue;
            for (int r = 0; r < 8; ++r) {
                EXPECT_EQ(g.rows[r] >> 4, g.rows[r] & 0x0F) << code << " row " << r;
                EXPECT_EQ(g.rows[r], g.rows[(r + 2) % 8]) << code << " row " << r;
            }
        }
    }
}

class FrameJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
};

// Around a window the toolkit frames, every arm meets an arm of the same
// kind in the neighbour it points at, and no neighbour points at a side
// that has none.
TEST_F(FrameJoinTest, AWindowsFrameGlyphsMeetTheirNeighboursArmForArm) {
    Window window;
    open_framed_window(5, 4, 20, 9, window, nullptr, 1);
    auto arms_at = [](int x, int y) {
        int code = console_screen[y - 1][x - 1].character;
        return is_frame_glyph(code) ? frame_arms(code) : FrameArms{0, 0, 0, 0};
    };
    int checked = 0;
    for (int y = 4; y <= 9; ++y)
        for (int x = 5; x <= 20; ++x) {
            FrameArms a = arms_at(x, y);
            EXPECT_EQ(a.right, arms_at(x + 1, y).left) << x << "," << y;
            EXPECT_EQ(a.down, arms_at(x, y + 1).up) << x << "," << y;
            EXPECT_EQ(a.left, arms_at(x - 1, y).right) << x << "," << y;
            EXPECT_EQ(a.up, arms_at(x, y - 1).down) << x << "," << y;
            if (is_frame_glyph(console_screen[y - 1][x - 1].character)) ++checked;
        }
    EXPECT_EQ(checked, 2 * 16 + 2 * 4);
    close_window(window);
}

}  // namespace
