// Pointer events on the key path: every reader takes the four bytes whole,
// so that no cell byte is ever read as a key of its own.
#include <gtest/gtest.h>

#include <functional>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/escape_watch.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"

namespace {

class PointerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    void TearDown() override {
        clear_key_queue();
        reset_escape_watch();
    }
};

void expect_cell(int column, int row, const char* what) {
    EXPECT_EQ(last_pointer_cell().column, column) << what;
    EXPECT_EQ(last_pointer_cell().row, row) << what;
}

TEST_F(PointerInputTest, ReadKeyTakesAPointerEventWholeFromTheKeyboardAndTheQueue) {
    // Cells whose bytes would be Esc, Enter and Ctrl-Enter if read as keys.
    headless::pointer(SCAN_WHEEL_DOWN, 27, 13);
    headless::key('a');
    int code = 0;
    EXPECT_EQ(read_key(code), SCAN_WHEEL_DOWN);
    EXPECT_EQ(code, SCAN_WHEEL_DOWN);
    expect_cell(27, 13, "from the keyboard");
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'a');
    // A key read after it leaves the cell as it was.
    expect_cell(27, 13, "after a key");

    const uint8_t run[] = {0, SCAN_CLICK, 13, 10, 'b'};
    push_keys(5, run);
    EXPECT_EQ(read_key(code), SCAN_CLICK);
    expect_cell(13, 10, "from the queue");
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'b');
    EXPECT_TRUE(key_queue_empty());
}

TEST_F(PointerInputTest, OnlyAnExtendedKeyWithAPointerScanCodeCarriesACell) {
    // The character 240 typed, and the extended keys around the pointer
    // scan codes, stay keys of their own: the bytes after them are keys.
    headless::pointer(SCAN_CLICK, 7, 8);
    headless::keys({SCAN_CLICK, 'a', ext(SCAN_CLICK - 1), 'b', ext(SCAN_WHEEL_DOWN + 1), 'c'});
    int code = 0;
    EXPECT_EQ(read_key(code), SCAN_CLICK);
    const int expected[][2] = {{0, SCAN_CLICK}, {0, 'a'}, {SCAN_CLICK - 1, SCAN_CLICK - 1},
                               {0, 'b'}, {SCAN_WHEEL_DOWN + 1, SCAN_WHEEL_DOWN + 1}, {0, 'c'}};
    for (const auto& e : expected) {
        EXPECT_EQ(read_key(code), e[0]);
        EXPECT_EQ(code, e[1]);
    }
    expect_cell(7, 8, "only the pointer event set the cell");
    EXPECT_FALSE(key_available());
}

TEST_F(PointerInputTest, ACellOffTheScreenIsNoCell) {
    struct Case {
        int column, row;
        bool on_screen;
    } cases[] = {{1, 1, true}, {40, 25, true}, {41, 3, false}, {5, 26, false}, {200, 200, false}};
    for (const Case& c : cases) {
        headless::pointer(SCAN_CLICK, c.column, c.row);
        int code = 0;
        EXPECT_EQ(read_key(code), SCAN_CLICK);
        EXPECT_EQ(pointer_cell_on_screen(last_pointer_cell()), c.on_screen) << c.column << "," << c.row;
        if (!c.on_screen) expect_cell(0, 0, "off the screen");
    }
}

// Each reader straight from the keyboard meets a click at the cell (27, 13)
// and then 'z': after the reader, 'z' must be the next key. For a reader
// that waits the event comes a moment late, as wait_key drops what was
// typed before it.
struct ReaderCase {
    const char* what;
    std::function<int()> read;
    int result;
    bool waits = true;
};

TEST_F(PointerInputTest, EveryKeyboardReaderConsumesTheWholeEvent) {
    const ReaderCase cases[] = {
        {"read_keystroke gives the scan code", [] { return read_keystroke(); }, SCAN_CLICK},
        {"read_console_keystroke", [] {
             int code = 0;
             return read_console_keystroke(code);
         },
         SCAN_CLICK},
        {"escape_pressed sees no Esc", [] { return escape_pressed(); }, 0, false},
        {"an untimed wait_key ends on it", [] { return wait_key(0, 1); }, SCAN_CLICK},
        {"a timed wait_key ends on it", [] { return wait_key(2.0f, 1); }, SCAN_CLICK},
    };
    for (const ReaderCase& c : cases) {
        SetUp();
        if (c.waits) headless::pause(10);
        headless::click(27, 13);
        headless::key('z');
        EXPECT_EQ(c.read(), c.result) << c.what;
        expect_cell(27, 13, c.what);
        ASSERT_TRUE(key_available()) << c.what;
        EXPECT_EQ(read_console_key(), 'z') << c.what;
    }
}

TEST_F(PointerInputTest, AFlushDropsPointerEventsWholeAndKeepsAWatchedEsc) {
    // Under the watch, a cell byte 27 read as a key would be a kept Esc.
    watch_escape(true);
    headless::click(27, 13);
    headless::pointer(SCAN_WHEEL_UP, 27, 4);
    flush_keyboard();
    EXPECT_FALSE(escape_kept());
    EXPECT_FALSE(key_available());

    headless::click(3, 4);
    headless::key(KEY_ESC);
    headless::key('k');
    flush_keyboard();
    EXPECT_TRUE(escape_kept());
    ASSERT_TRUE(key_available());
    EXPECT_EQ(read_console_key(), 'k');
}

}  // namespace
