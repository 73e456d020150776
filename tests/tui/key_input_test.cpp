/*
 * Checks how keys reach the program from two sources: a queue of bytes the program pushes itself,
 * and the keyboard, played here by a script on a virtual clock. Some readers take the queue first,
 * while others, such as escape_pressed and flush_keyboard, deal with the keyboard alone. An
 * extended key is a 0 byte followed by its scan code, and a reader has to take both. The timed
 * waits are checked by the clock's reading afterwards, so exact milliseconds matter.
 */
#include "tui/key_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/helpers.h"
#include "tui/keyboard.h"
#include "tui/toolkit_settings.h"

namespace {

class KeyInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    // The queue is a global list of heap nodes, so keys a test leaves behind would otherwise reach
    // the next one.
    void TearDown() override { clear_key_queue(); }
};

void push(std::initializer_list<uint8_t> run) { push_keys(static_cast<int>(run.size()), run.begin()); }

// The later run comes out before the earlier one, so Esc, Esc, Enter is the order read. An empty
// run must change nothing.
TEST_F(KeyInputTest, APushedRunGoesInFrontAndIsReadInItsOwnOrder) {
    push({KEY_ENTER});
    push({KEY_ESC, KEY_ESC});
    push({});
    EXPECT_EQ(pop_key_byte(), KEY_ESC);
    EXPECT_EQ(pop_key_byte(), KEY_ESC);
    EXPECT_EQ(pop_key_byte(), KEY_ENTER);
    EXPECT_TRUE(key_queue_empty());
    EXPECT_EQ(key_queue, nullptr);
}

// Only the return value tells an arrow from a letter: Up and a typed 'H' have the same code, yet
// read_key returns SCAN_UP for one and 0 for the other.
TEST_F(KeyInputTest, ReadKeyTakesTheQueueFirstAndTellsExtendedKeys) {
    push({0, SCAN_UP, 'x'});
    headless::type("H");
    int code = 0;
    EXPECT_EQ(read_key(code), SCAN_UP);
    EXPECT_EQ(code, SCAN_UP);
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'x');
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'H');
    headless::key(ext(SCAN_PGDN));
    EXPECT_EQ(read_key(code), SCAN_PGDN);
    EXPECT_EQ(code, 'Q');
}

TEST_F(KeyInputTest, ClearingTheQueueFreesEveryNode) {
    // Under AddressSanitizer a node unlinked but not freed is reported.
    const uint8_t run[] = {0, SCAN_RIGHT, 0, SCAN_RIGHT, KEY_ENTER, 0, SCAN_F1};
    // 50 runs of 7 bytes make the 350 nodes counted below, one node to a byte.
    for (int i = 0; i < 50; ++i) push_keys(7, run);
    int count = 0;
    for (KeyNode* n = key_queue; n; n = n->next) ++count;
    EXPECT_EQ(count, 350);
    clear_key_queue();
    EXPECT_EQ(key_queue, nullptr);
    int code = 0;
    headless::key('a');
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'a');
}

TEST_F(KeyInputTest, InputPendingSeesTheQueueAndTheKeyboard) {
    EXPECT_FALSE(input_pending());
    push({'a'});
    EXPECT_TRUE(input_pending());
    clear_key_queue();
    EXPECT_FALSE(input_pending());
    headless::key('b');
    EXPECT_TRUE(input_pending());
}

TEST_F(KeyInputTest, FlushKeyboardLeavesTheQueueAlone) {
    push({'q'});
    headless::keys({'a', ext(SCAN_F1)});
    flush_keyboard();
    EXPECT_FALSE(key_available());
    EXPECT_FALSE(key_queue_empty());
    EXPECT_EQ(pop_key_byte(), 'q');
}

// One call takes one keystroke whatever it is. If the extended key gave up only its 0 byte, its
// second byte would be taken for a real Esc on the next call.
TEST_F(KeyInputTest, EscapePressedConsumesOneKeystrokeAndIgnoresTheQueue) {
    push({KEY_ESC});
    EXPECT_EQ(escape_pressed(), 0);
    headless::keys({ext(KEY_ESC), KEY_ESC, 'a'});
    EXPECT_EQ(escape_pressed(), 0);  // an extended key, both bytes read
    EXPECT_EQ(escape_pressed(), 1);
    EXPECT_EQ(escape_pressed(), 0);
    EXPECT_FALSE(key_available());
    EXPECT_EQ(pop_key_byte(), KEY_ESC);
}

// The 'a' queued beforehand shows that a failed push drops its own run only and leaves earlier
// keys in place.
TEST_F(KeyInputTest, APushThatCannotAllocateQueuesNothingAndReportsIt) {
    push({'a'});
    bool shown = false;
    headless::probe([&] { shown = headless::row_text(13).find("Puskuriin laitto - malloc ei onnistu") != std::string::npos; });
    headless::key(KEY_ENTER);
    // The second node of the run fails: the first one is given back.
    fail_allocation_after(1);
    push({0, SCAN_UP, 'b'});
    EXPECT_TRUE(shown);
    EXPECT_EQ(pop_key_byte(), 'a');
    EXPECT_TRUE(key_queue_empty());
}

TEST_F(KeyInputTest, TheCharSetsHoldExactlyTheirMembers) {
    auto members = [](const CharSet& set) {
        std::string out;
        for (int c = 0; c < 256; ++c)
            if (char_in_set(set, c)) out += static_cast<char>(c);
        return out;
    };
    EXPECT_EQ(members(file_name_chars), "#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(members(digit_chars), " 0123456789");
    // The character '2' is 50 = 3 * 16 + 2, so it is bit 2 of word 3; '3' and '4' are the two bits
    // after it.
    EXPECT_EQ(members(player_count_chars), "234");
    // Where char is signed, 132 arrives as a negative number, so the lookup must not use it as an
    // index unchanged.
    EXPECT_FALSE(char_in_set(file_name_chars, static_cast<char>(132)));
    // Bit c mod 16 of word c div 16.
    EXPECT_EQ(player_count_chars.words[3], (1u << 2) | (1u << 3) | (1u << 4));
}

// 2 is tried while the cursor is hidden and -1 while it is shown; each must leave the state as it
// was.
TEST_F(KeyInputTest, SetCursorVisibleTakesOnlyZeroAndOne) {
    set_cursor_visible(0);
    EXPECT_FALSE(hardware_cursor_visible());
    set_cursor_visible(2);
    EXPECT_FALSE(hardware_cursor_visible());
    set_cursor_visible(1);
    EXPECT_TRUE(hardware_cursor_visible());
    set_cursor_visible(-1);
    EXPECT_TRUE(hardware_cursor_visible());
}

// wait_key on the virtual clock: the script gives keys at chosen times.
TEST_F(KeyInputTest, WaitKeyWithZeroSecondsReturnsOnlyAfterAKey) {
    // Zero seconds means no deadline: the wait is still running when the key comes at 5000 ms.
    headless::pause(5000);
    headless::key('z');
    EXPECT_EQ(wait_key(0, 1), 'z');
    EXPECT_EQ(headless::now_ms(), 5000);
}

// 'a' and 'b' are there when the wait begins and are dropped. Down comes at 300 ms and ends the
// wait well before its 2 s are up.
TEST_F(KeyInputTest, WaitKeyDiscardsKeysTypedBeforeAndReturnsTheScanOfAnExtendedKey) {
    headless::keys({'a', 'b'});
    headless::pause(300);
    headless::key(ext(SCAN_DOWN));
    EXPECT_EQ(wait_key(2.0f, 1), SCAN_DOWN);
    EXPECT_EQ(headless::now_ms(), 300);
    EXPECT_FALSE(key_available());
}

TEST_F(KeyInputTest, AnInterruptibleTimedWaitEndsAtTheDeadlineWithoutAKey) {
    // 3 s are 54.6 ticks: the wait ends when the counter reaches 54.
    EXPECT_EQ(wait_key(3.0f, 1), 0);
    EXPECT_EQ(tick_count(), 54);
    EXPECT_EQ(headless::now_ms(), 2968);
}

// The sign only asks for the siren; the length is still 2 s, or 36.4 ticks. Were the siren's 504
// ms added on top, the clock would end near 2480 ms, not 1979.
TEST_F(KeyInputTest, ANegativeTimeBeepsFirstAndTheBeepCountsAsPartOfTheWait) {
    headless::record_tones();
    EXPECT_EQ(wait_key(-2.0f, 1), 0);
    ASSERT_FALSE(headless::tones().empty());
    EXPECT_EQ(headless::tones().front().at_ms, 0);
    EXPECT_EQ(headless::tones().back().at_ms, 504);
    EXPECT_EQ(headless::tones().back().hz, 0);
    // 36 ticks after the start, the siren included.
    EXPECT_EQ(tick_count(), 36);
    EXPECT_EQ(headless::now_ms(), 1979);
}

// With no siren the wait must still run: at 1000 ms it has not returned yet, and the key ends it.
TEST_F(KeyInputTest, ANegativeTimeWithSoundOffWaitsAsLongWithoutATone) {
    headless::record_tones();
    toolkit_settings.sound_on = 0;
    headless::pause(1000);
    headless::key('k');
    EXPECT_EQ(wait_key(-2.0f, 1), 'k');
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_ms(), 1000);
}

// The key typed at 500 ms is held until the time is up and only then returned; without any key the
// result is 0.
TEST_F(KeyInputTest, AWaitThatIsNotInterruptibleLastsItsTimeAndThenGivesTheKey) {
    headless::pause(500);
    headless::key('x');
    EXPECT_EQ(wait_key(3.0f, 0), 'x');
    EXPECT_EQ(headless::now_ms(), 2968);
    // Starting again puts the clock back to 0, so the second wait ends at the same reading.
    headless::start();
    EXPECT_EQ(wait_key(3.0f, 0), 0);
    EXPECT_EQ(headless::now_ms(), 2968);
}

int exhausted_calls = 0;
void count_and_return() { ++exhausted_calls; }

TEST_F(KeyInputTest, WhenTheScriptRunsOutAReturningHandlerEndsEveryKeyWaitWithEsc) {
    // A headless run that lets the program go on must not hang in a wait.
    headless::on_exhausted(count_and_return);
    // The counter is a global, so it is cleared here before the waits that must raise it.
    exhausted_calls = 0;
    int code = 0;
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, KEY_ESC);
    EXPECT_EQ(wait_key(0, 1), KEY_ESC);
    EXPECT_EQ(read_keystroke(), KEY_ESC);
    EXPECT_GT(exhausted_calls, 0);
}

}  // namespace
