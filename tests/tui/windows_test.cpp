/*
 * Opens, nests and closes windows on the headless console and checks the cells, the viewport and
 * the saved area. Opening saves the viewport and the cells under the rectangle; a framed window
 * then draws itself and becomes the viewport, and closing puts both back. Nested windows are
 * therefore closed in the reverse order of opening. Window coordinates count from 1, but
 * console_screen is indexed from 0 with the row first. Tests that bring up the error window queue
 * its key beforehand, because it waits for one.
 */
#include "tui/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/keyboard.h"

namespace {

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
};

// Fills the screen with a pattern of characters and colours.
void fill_screen() {
    // Neighbours in a row or column differ in both character and colour, so cells put back one
    // place off are noticed. The cell at column x and row y, counted from 1, holds 'a' + (x + y -
    // 2) % 26.
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < MAX_SCREEN_COLUMNS; ++x)
            console_screen[y][x] = {static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>((x * 3 + y) % 0x80)};
}

// The array is taken by reference so that sizeof gives the whole screen; as a plain parameter it
// would decay to a pointer and only a few bytes would be compared.
bool screen_equals(const ScreenCell (&copy)[SCREEN_ROWS][MAX_SCREEN_COLUMNS]) {
    return std::memcmp(copy, console_screen, sizeof copy) == 0;
}

void expect_viewport(int left, int top, int right, int bottom) {
    Viewport v;
    query_viewport(v);
    EXPECT_EQ(v.left, left);
    EXPECT_EQ(v.top, top);
    EXPECT_EQ(v.right, right);
    EXPECT_EQ(v.bottom, bottom);
}

TEST_F(WindowsTest, AFramedWindowHasItsFrameCentredTitleClearedInsideAndViewport) {
    fill_screen();
    Window w;
    open_framed_window(5, 3, 16, 7, w, "Otsikko", DIALOG_BACKGROUND);
    EXPECT_EQ(headless::row_text(3, 5, 16), "╔═Otsikko══╗");
    EXPECT_EQ(headless::row_text(4, 5, 16), "║          ║");
    EXPECT_EQ(headless::row_text(6, 5, 16), "║          ║");
    EXPECT_EQ(headless::row_text(7, 5, 16), "╚══════════╝");
    EXPECT_EQ(headless::foreground_at(5, 3), 15);
    EXPECT_EQ(headless::foreground_at(7, 3), 15);
    EXPECT_EQ(headless::background_at(8, 3), 7);
    EXPECT_EQ(headless::background_at(10, 5), 7);
    // Outside the rectangle nothing changed.
    EXPECT_EQ(headless::char_at_cell(4, 3), 'a' + (3 + 2) % 26);
    EXPECT_EQ(headless::char_at_cell(17, 5), 'a' + (16 + 4) % 26);
    expect_viewport(5, 3, 16, 7);
    // Black on light grey is left for the text to come, although the frame and title were drawn in
    // 15, white.
    EXPECT_EQ(current_attribute(), 0x70);
    close_window(w);
}

TEST_F(WindowsTest, TitlesAreCentredWithTruncationOrStartRightAfterTheCorner) {
    struct Case { const char* title; const char* top_row; };
    // A title of n characters starts (8 - n) / 2 columns from the left edge, rounded down. For
    // "abc" that is 2, the corner and one bar, and the odd column goes to the right.
    const Case cases[] = {
        {"", "╔══════╗"},
        {"ab", "╔══ab══╗"},
        {"abc", "╔═abc══╗"},
        {"abcdef", "╔abcdef╗"},
    };
    for (const Case& c : cases) {
        Window w;
        open_framed_window(1, 1, 8, 3, w, c.title, MESSAGE_BACKGROUND);
        EXPECT_EQ(headless::row_text(1, 1, 8), c.top_row) << c.title;
        close_window(w);
    }
}

TEST_F(WindowsTest, ATitleWiderThanItsWindowIsCutToTheWindowAndLeavesNothingBehind) {
    fill_screen();
    ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::memcpy(before, console_screen, sizeof before);
    Window w;
    // Centring puts "abcdefgh" at columns 9 to 16 of a window from 10 to 14.
    open_framed_window(10, 5, 14, 7, w, "abcdefgh", DIALOG_BACKGROUND);
    // The "a" would fall left of the window and "gh" right of it, so they are dropped, and "b" and
    // "f" take the places of the corners.
    EXPECT_EQ(headless::row_text(5, 10, 14), "bcdef");
    EXPECT_EQ(headless::char_at_cell(9, 5), before[4][8].character);
    EXPECT_EQ(headless::char_at_cell(15, 5), before[4][14].character);
    close_window(w);
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(WindowsTest, NestedWindowsGiveBackTheScreenAndTheViewport) {
    fill_screen();
    // Differs from the whole screen, so a close that merely reset the viewport would fail the last
    // check.
    set_viewport(3, 2, 30, 20);
    ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::memcpy(before, console_screen, sizeof before);

    Window a, b;
    open_framed_window(2, 2, 20, 10, a, "A", DIALOG_BACKGROUND);
    ScreenCell with_a[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::memcpy(with_a, console_screen, sizeof with_a);
    open_framed_window(10, 5, 35, 15, b, "B", MESSAGE_BACKGROUND);
    EXPECT_EQ(headless::background_at(12, 7), 4);
    close_window(b);
    EXPECT_TRUE(screen_equals(with_a));
    // Closing the inner window must bring back the outer one's viewport, not the one from before
    // both.
    expect_viewport(2, 2, 20, 10);
    close_window(a);
    EXPECT_TRUE(screen_equals(before));
    expect_viewport(3, 2, 30, 20);
    EXPECT_EQ(a.saved_area, nullptr);
}

TEST_F(WindowsTest, OpenWindowSavesWithoutChangingScreenOrViewport) {
    fill_screen();
    set_viewport(4, 4, 9, 9);
    Window w;
    // The smallest rectangle, one cell, whose saved area is a character byte followed by an
    // attribute byte.
    open_window(6, 6, 6, 6, w);
    EXPECT_EQ(w.saved_left, 4);
    EXPECT_EQ(w.saved_bottom, 9);
    EXPECT_EQ(w.left, 6);
    EXPECT_EQ(w.right, 6);
    ASSERT_NE(w.saved_area, nullptr);
    EXPECT_EQ(w.saved_area[0], console_screen[5][5].character);
    EXPECT_EQ(w.saved_area[1], console_screen[5][5].attribute);
    expect_viewport(4, 4, 9, 9);
    // Gives the close something to undo; otherwise the check after it would pass even if nothing
    // were restored.
    console_screen[5][5].character = '#';
    close_window(w);
    EXPECT_EQ(headless::char_at_cell(6, 6), 'a' + 10 % 26);
}

TEST_F(WindowsTest, ARectanglePastTheScreenEdgeIsKeptOnTheScreen) {
    fill_screen();
    ScreenCell before[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    std::memcpy(before, console_screen, sizeof before);
    Window w;
    open_framed_window(30, 20, 45, 27, w, "", MESSAGE_BACKGROUND);
    // The right edge comes in from 45 to 40 and the bottom from 27 to 25, and the frame is drawn
    // whole at the new edges, 11 columns wide.
    EXPECT_EQ(w.right, 40);
    EXPECT_EQ(w.bottom, 25);
    EXPECT_EQ(headless::row_text(20, 30, 40), "╔═════════╗");
    EXPECT_EQ(headless::row_text(25, 30, 40), "╚═════════╝");
    // The part of the 80-column screen beyond column 40 was not touched.
    EXPECT_EQ(std::memcmp(&before[19][40], &console_screen[19][40], 40 * sizeof(ScreenCell)), 0);
    close_window(w);
    EXPECT_TRUE(screen_equals(before));
}

TEST_F(WindowsTest, CharAtReadsTheCharacterOfOneCell) {
    move_cursor(7, 9);
    put_char('X');
    EXPECT_EQ(char_at(7, 9), 'X');
    EXPECT_EQ(char_at(8, 9), ' ');
    // Column 41 is off the 40-column screen and gives 0, even though console_screen has a cell
    // there.
    EXPECT_EQ(char_at(41, 9), 0);
}

TEST_F(WindowsTest, ClearWindowInteriorKeepsTheFrameAndTheViewport) {
    Window w;
    open_framed_window(3, 3, 12, 8, w, "T", DIALOG_BACKGROUND);
    move_cursor(2, 2);
    // Eight characters are as many as fit between the sides of a window ten columns wide.
    print_text("%s", "abcdefgh");
    clear_window_interior();
    EXPECT_EQ(headless::row_text(4, 3, 12), "║        ║");
    EXPECT_EQ(headless::row_text(3, 3, 12), "╔═══T════╗");
    expect_viewport(3, 3, 12, 8);
    close_window(w);
}

TEST_F(WindowsTest, SaveViewportFullOpensTheWholeScreenAndRestoreGoesBack) {
    set_viewport(5, 6, 20, 21);
    Viewport record;
    save_viewport_full(record);
    expect_viewport(1, 1, 40, 25);
    restore_viewport(record);
    expect_viewport(5, 6, 20, 21);
}

TEST_F(WindowsTest, AWindowWithoutSavedAreaReportsOnceAndLeavesTheScreenAlone) {
    fill_screen();
    std::string error_row;
    // The probe runs when the program next looks for a key, which is while the error window is up.
    // It has to be queued before the Enter that dismisses that window.
    headless::probe([&] { error_row = headless::row_text(13); });
    headless::key(KEY_ENTER);
    Window w;
    // Makes the very next allocation fail, so it stands directly before the call that is to meet
    // it.
    fail_allocation_after(0);
    open_window(2, 2, 10, 5, w);
    EXPECT_EQ(w.saved_area, nullptr);
    EXPECT_NE(error_row.find("Muistinvaraus poskellaan."), std::string::npos);
    // The error window put back what it covered.
    EXPECT_EQ(headless::char_at_cell(10, 13), 'a' + (9 + 12) % 26);
    // A mark inside the rectangle, at column 3 and row 3 counted from 1: a close that wrote
    // anything there would wipe it out.
    console_screen[2][2].character = '#';
    close_window(w);
    EXPECT_EQ(headless::char_at_cell(3, 3), '#');
}

TEST_F(WindowsTest, TheErrorWindowThatCannotAllocateDoesNotReportItselfAgain) {
    headless::keys({KEY_ENTER});
    Window w;
    // The window's area and then the error window's area both fail: one
    // error window, one key; a second report would find no key left.
    fail_allocation_after(0, 2);
    open_window(2, 2, 10, 5, w);
    EXPECT_EQ(w.saved_area, nullptr);
    close_window(w);
    // An empty script shows that the Enter was taken, so the one error window did appear.
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(WindowsTest, AFailedCloseIsReportedOnTwoLinesInsideTheScreen) {
    // Columns 50 to 60 exist only in the wide mode, so the window has to be opened here.
    set_text_mode(MODE_80);
    Window w;
    open_framed_window(50, 3, 60, 6, w, "", DIALOG_BACKGROUND);
    // Back in 40 columns the saved rectangle is off the screen.
    set_text_mode(MODE_40);
    set_viewport(1, 1, 40, 25);
    std::string rows[5];
    int left = 0, right = 0;
    headless::probe([&] {
        // Takes rows 11 to 15: the blank row above the window, its top edge with the title, the
        // two lines of text and the bottom edge.
        for (int i = 0; i < 5; ++i) rows[i] = headless::row_text(11 + i);
        for (int x = 1; x <= 40; ++x)
            if (headless::char_at_cell(x, 12) == FRAME_TOP_LEFT) left = x;
            else if (headless::char_at_cell(x, 12) == FRAME_TOP_RIGHT) right = x;
    });
    headless::key(KEY_ENTER);
    close_window(w);
    // The pointer is cleared even though the cells could not be put back.
    EXPECT_EQ(w.saved_area, nullptr);
    EXPECT_EQ(rows[0], std::string(40, ' '));
    EXPECT_NE(rows[1].find("Virhe:"), std::string::npos);
    EXPECT_NE(rows[2].find("║ Ikkunan sulkeminen kaatui ║"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find("║ puttext-rutiinissa.       ║"), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find("╚═══"), std::string::npos);
    // The longer line of 25 characters, a blank each side, the frame.
    EXPECT_EQ(left, 6);
    EXPECT_EQ(right, 34);
    // The saved viewport (the whole 80-column screen) as far as 40 columns allow.
    expect_viewport(1, 1, 40, 25);
    EXPECT_EQ(headless::row_text(13), std::string(40, ' '));
}

}  // namespace
