/*
 * Drives the text console on the headless screen and reads back characters, colours and cursor.
 * Output goes through the current viewport and colours, which are shared state, so SetUp() resets
 * the program and restarts the screen before each test. Positions given to move_cursor() count
 * from 1 inside the viewport, while the headless readers take screen columns and rows.
 */
#include "tui/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/headless.h"
#include "shell/program_state.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
};

TEST_F(ConsoleTest, PositionsAreRelativeToTheViewportAndOutputIsClipped) {
    set_viewport(10, 5, 14, 6);
    // Column 10 + 2 - 1 = 11 and row 5 + 2 - 1 = 6 on the screen.
    move_cursor(2, 2);
    print_text("%s", "abcdefgh");
    // Row 6 from column 11: "abcd" fits, the rest falls outside the viewport.
    EXPECT_EQ(headless::row_text(6, 10, 16), " abcd  ");
    // The clipped "efgh" must not wrap to the next row, and the cursor stays on row 6.
    EXPECT_EQ(headless::row_text(7, 10, 16), "       ");
    EXPECT_EQ(hardware_cursor_y(), 6);

    // A position outside the viewport is ignored, like the console's.
    move_cursor(1, 1);
    // The viewport is five columns wide, so column 6 is refused and the cursor keeps its place at
    // (1, 1), where the Z lands.
    move_cursor(6, 1);
    put_char('Z');
    EXPECT_EQ(headless::char_at_cell(10, 5), 'Z');
}

TEST_F(ConsoleTest, ColoursMakeTheAttributeAndBackgroundsAboveSevenShowTheirDarkForm) {
    set_foreground(14);
    set_background(15);
    move_cursor(3, 4);
    put_char('x');
    EXPECT_EQ(headless::foreground_at(3, 4), 14);
    EXPECT_EQ(headless::background_at(3, 4), 7);

    Viewport v;
    set_viewport(2, 3, 20, 10);
    query_viewport(v);
    EXPECT_EQ(v.left, 2);
    EXPECT_EQ(v.bottom, 10);
    // Background 7 in the high four bits and foreground 14 in the low ones: 0x7E. The colours
    // survive the change of viewport.
    EXPECT_EQ(v.attribute, 0x7E);
    EXPECT_EQ(v.mode, MODE_40);
}

TEST_F(ConsoleTest, ClearFillsOnlyTheViewportInTheBackground) {
    set_background(4);
    set_viewport(5, 5, 6, 6);
    clear_viewport();
    EXPECT_EQ(headless::background_at(5, 5), 4);
    EXPECT_EQ(headless::background_at(6, 6), 4);
    EXPECT_EQ(headless::background_at(7, 6), 0);
    EXPECT_EQ(headless::background_at(4, 5), 0);
}

TEST_F(ConsoleTest, ASavedRectangleComesBackExactly) {
    set_foreground(12);
    set_background(1);
    move_cursor(1, 1);
    print_text("%s", "Keppu");
    // Five columns by two rows, two bytes a cell: the character first, then its attribute. 'K' in
    // 12 on 1 gives 0x1C.
    uint8_t saved[5 * 2 * 2];
    ASSERT_NE(save_rect(1, 1, 5, 2, saved), 0);
    EXPECT_EQ(saved[0], 'K');
    EXPECT_EQ(saved[1], 0x1C);

    set_background(0);
    clear_viewport();
    ASSERT_NE(restore_rect(1, 1, 5, 2, saved), 0);
    EXPECT_EQ(headless::row_text(1, 1, 6), "Keppu ");
    EXPECT_EQ(headless::foreground_at(5, 1), 12);
    EXPECT_EQ(headless::background_at(5, 1), 1);

    // Off the screen nothing is saved or restored.
    EXPECT_EQ(save_rect(39, 24, 41, 25, saved), 0);
    // One column off the screen is enough to refuse the whole rectangle; it is not clipped to the
    // part that fits.
    EXPECT_EQ(restore_rect(0, 1, 2, 1, saved), 0);
}

struct FormatCase {
    const char* format;
    double number;
    bool floating;
    const char* shown;
};

TEST_F(ConsoleTest, FormatsOfTheProgram) {
    const FormatCase cases[] = {
        {"%i", 42, false, "42"},     {"%d", -7, false, "-7"},       {"%-3d", 5, false, "5  "},
        {"%4d", 123, false, " 123"}, {"%1d", 6, false, "6"},         {"%.1f", 3.66, true, "3.7"},
        {"%7.3f", 2.5, true, "  2.500"},
    };
    for (const FormatCase& c : cases) {
        set_text_mode(MODE_40);
        move_cursor(1, 1);
        // The table holds every number as a double, but %d and %i need an int argument, hence the
        // two calls.
        if (c.floating) print_text(c.format, c.number);
        else print_text(c.format, static_cast<int>(c.number));
        std::string shown = c.shown;
        EXPECT_EQ(headless::row_text(1, 1, static_cast<int>(shown.size())), shown) << c.format;
        // Padding moves the cursor too: "%-3d" with 5 prints "5  " and leaves it in column 4.
        EXPECT_EQ(cursor_column(), 1 + static_cast<int>(shown.size())) << c.format;
    }
    // There is no move_cursor() here, so the text lands in column 1 only if setting the mode homes
    // the cursor.
    set_text_mode(MODE_40);
    print_text("%s", "\x84\xDB");  // CP437 bytes pass through untouched
    EXPECT_EQ(headless::row_text(1, 1, 2), "ä█");
}

TEST_F(ConsoleTest, TheEightyColumnModeUsesTheWholeWidth) {
    set_text_mode(MODE_80);
    EXPECT_EQ(screen_columns(), 80);
    move_cursor(80, 25);
    put_char('E');
    EXPECT_EQ(headless::char_at_cell(80, 25), 'E');
    set_text_mode(MODE_40);
    move_cursor(41, 1);  // ignored: not in the 40-column screen
    put_char('F');
    EXPECT_EQ(headless::char_at_cell(41, 1), ' ');
}

TEST_F(ConsoleTest, TheCursorOffBitHidesTheCursor) {
    EXPECT_TRUE(hardware_cursor_visible());
    set_cursor_shape(cursor_shape() | CURSOR_OFF_BIT);
    EXPECT_FALSE(hardware_cursor_visible());
}

}  // namespace
