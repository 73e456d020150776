/*
 * Runs edit_field() in a real dialog window with scripted keys and checks the text it gives back,
 * the cells it drew and where the cursor stood. edit() does the whole round: it fills the text,
 * queues the keys, opens the window, runs the field and closes the window again. The field returns
 * 1 for Enter and 0 for Esc, and since it waits for one of them, each script or key queue must
 * supply it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/console.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/windows.h"

namespace {

class EditFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        set_cursor_visible(0);
    }
    // The key queue outlives a test, so keys left in it would be typed into the next one's field.
    void TearDown() override { clear_key_queue(); }

    // Runs the field at (11, 2) of a dialog window from (4, 10): screen
    // columns 14.. on row 11.
    int edit(const char* start, int width, const CharSet& set, std::initializer_list<int> keys) {
        std::snprintf(text, sizeof text, "%s", start);
        headless::keys(keys);
        Window w;
        open_framed_window(4, 10, 26, 12, w, "", DIALOG_BACKGROUND);
        set_foreground(15);
        int result = edit_field(11, 2, text, width, set);
        // Cells and cursor are read before close_window() takes the field off the screen. Cell 0
        // is at column 4 + 11 - 1 = 14, so the last cell is at 13 + width.
        field = headless::row_text(11, 14, 13 + width);
        cursor_x = hardware_cursor_x();
        close_window(w);
        return result;
    }

    char text[41];
    std::string field;
    int cursor_x = 0;
};

TEST_F(EditFieldTest, OverwriteModeReplacesAndEnterCutsTrailingBlanks) {
    // 'M' and 'a' replace "ka", End goes just past the last letter, and X lands in cell 6. The
    // eighth cell stays blank on the screen but is cut from the text.
    EXPECT_EQ(edit("kartta", 8, file_name_chars, {'M', 'a', ext(SCAN_END), 'X', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "MarttaX");
    EXPECT_EQ(field, "MarttaX ");
}

TEST_F(EditFieldTest, InsertModePushesTheRestRightAndLosesTheLastCell) {
    // X goes in at cell 1 and pushes out the h, giving "aXbcdefg"; Y then pushes out the g.
    EXPECT_EQ(edit("abcdefgh", 8, file_name_chars, {ext(SCAN_INS), ext(SCAN_RIGHT), 'X', 'Y', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "aXYbcdef");
    // Ins flips back to overwrite.
    EXPECT_EQ(edit("abc", 8, file_name_chars, {ext(SCAN_INS), ext(SCAN_INS), 'Z', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "Zbc");
}

TEST_F(EditFieldTest, AFullFieldKeepsReplacingItsLastCellInBothModes) {
    // Overwrite: End on a full line goes to the last cell.
    EXPECT_EQ(edit("abcdefgh", 8, file_name_chars, {ext(SCAN_END), '1', '2', '3', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "abcdefg3");
    // The cursor has no cell beyond the eighth to go to, so it stays on cell 7 and each further
    // character lands there.
    EXPECT_EQ(cursor_x, 14 + 7);
    // Insert: at the last cell the inserted character is the one that stays.
    EXPECT_EQ(edit("abcdefgh", 8, file_name_chars, {ext(SCAN_INS), ext(SCAN_END), '1', '2', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "abcdefg2");
    // Typing eight characters into an empty field fills it; the ninth replaces the eighth.
    EXPECT_EQ(edit("", 8, file_name_chars, {'1', '2', '3', '4', '5', '6', '7', '8', '9', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "12345679");
    EXPECT_EQ(field, "12345679");
}

TEST_F(EditFieldTest, EditingKeysMoveTheCursorAndChangeTheLine) {
    struct Case {
        const char* start;
        std::initializer_list<int> keys;
        const char* result;
        int cursor;  // field cell of the cursor when Enter came
    };
    // Backspace and Left do nothing at cell 0. Right may walk past the text: four of them from
    // "ab" reach cell 4, and the x there makes "ab  x". Only trailing blanks are cut, so blanks
    // inside or in front of the text stay.
    const Case cases[] = {
        {"abcdef", {ext(SCAN_END), KEY_BACKSPACE, KEY_ENTER}, "abcde", 5},
        {"abcdef", {KEY_BACKSPACE, KEY_ENTER}, "abcdef", 0},
        {"abcdef", {ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_DEL), KEY_ENTER}, "abdef", 2},
        {"abcdef", {ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_CTRL_END), KEY_ENTER}, "ab", 2},
        {"abcdef", {ext(SCAN_END), ext(SCAN_HOME), 'X', KEY_ENTER}, "Xbcdef", 1},
        {"abcdef", {ext(SCAN_LEFT), ext(SCAN_LEFT), KEY_ENTER}, "abcdef", 0},
        {"ab", {ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_RIGHT), ext(SCAN_RIGHT), 'x', KEY_ENTER}, "ab  x", 5},
        {"", {ext(SCAN_END), KEY_ENTER}, "", 0},
        {"a  b", {ext(SCAN_HOME), ext(SCAN_DEL), KEY_ENTER}, "  b", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit(c.start, 8, file_name_chars, c.keys), 1) << c.start;
        EXPECT_STREQ(text, c.result) << c.start;
        EXPECT_EQ(cursor_x, 14 + c.cursor) << c.start << " -> " << c.result;
    }
}

TEST_F(EditFieldTest, EnterOnBlanksGivesAnEmptyTextAndEscLeavesTheTextAlone) {
    EXPECT_EQ(edit("abc", 8, file_name_chars, {ext(SCAN_CTRL_END), KEY_ENTER}), 1);
    EXPECT_STREQ(text, "");
    // The edits show on the screen as "xy", since Del takes the c, but the caller's text is
    // written only on Enter.
    EXPECT_EQ(edit("abc", 8, file_name_chars, {'x', 'y', ext(SCAN_DEL), KEY_ESC}), 0);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(field, "xy      ");
}

TEST_F(EditFieldTest, ACharacterOutsideTheSetFlushesTheKeyboardAndChangesNothing) {
    // After "5", "ä" (or an unused extended key) the rest of what was typed is
    // thrown away; an Enter from the queue ends the field.
    const uint8_t enter[] = {KEY_ENTER};
    for (int bad : {int('5'), 132, ext(SCAN_F1)}) {
        headless::keys({bad, 'x', '3'});
        // The probe comes after the typed keys, so its Enter is queued once they are gone. Had the
        // '3' survived the flush, it would have replaced the "2".
        headless::probe([&] { push_keys(1, enter); });
        EXPECT_EQ(edit("2", 1, player_count_chars, {}), 1);
        EXPECT_STREQ(text, "2");
        EXPECT_TRUE(headless::script_empty());
    }

    EXPECT_EQ(edit("2", 1, player_count_chars, {'4', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "4");
    // The blank has to belong to digit_chars: a refused key would throw away the Enter behind it.
    // It is then cut as a trailing blank.
    EXPECT_EQ(edit("", 3, digit_chars, {'1', ' ', KEY_ENTER}), 1);
    EXPECT_STREQ(text, "1");
}

TEST_F(EditFieldTest, TheCursorShowsOnlyWhileTheFieldRunsInTheCurrentColours) {
    bool visible_inside = false;
    int fg = -1, bg = -1;
    headless::probe([&] {
        visible_inside = hardware_cursor_visible();
    });
    // The script runs in order: the first probe looks before the Q is read, the second after it is
    // drawn. edit() adds the Enter last, so both see the field still open.
    headless::key('Q');
    headless::probe([&] {
        fg = headless::foreground_at(14, 11);
        bg = headless::background_at(14, 11);
    });
    EXPECT_EQ(edit("", 8, file_name_chars, {KEY_ENTER}), 1);
    EXPECT_TRUE(visible_inside);
    EXPECT_FALSE(hardware_cursor_visible());
    EXPECT_EQ(fg, 15);
    EXPECT_EQ(bg, DIALOG_BACKGROUND);
    EXPECT_STREQ(text, "Q");
}

TEST_F(EditFieldTest, KeysFromTheQueueEditLikeTypedOnes) {
    // Five bytes but four keys: 0 and the scan code after it make one extended key. Home returns
    // to cell 0, where b replaces a.
    const uint8_t run[] = {'a', 0, SCAN_HOME, 'b', KEY_ENTER};
    push_keys(5, run);
    EXPECT_EQ(edit("", 8, file_name_chars, {}), 1);
    EXPECT_STREQ(text, "b");
}

}  // namespace
