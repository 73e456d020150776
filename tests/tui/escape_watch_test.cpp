/*
 * Checks how an Esc typed during a computer's turn is caught and turned into the question whether
 * to leave the game. While the watch is on, a keyboard flush keeps an Esc instead of dropping it,
 * and delays and messages ask about it. The answer then shows in leaving_game(). Time is the
 * headless clock's virtual milliseconds, so the tests can state exactly when the question appears
 * and when a wait ends.
 */
#include "tui/escape_watch.h"

#include <gtest/gtest.h>

#include <string>

#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/clock.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"

namespace {

const char QUESTION[] = "Paluu valikoihin ? (k/e)";

class EscapeWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    // The watch is global and would otherwise stay on for the next test.
    void TearDown() override { reset_escape_watch(); }

    // The question's answer, typed a millisecond after the question shows;
    // asked_at gets the time it was seen.
    void answer_at_question(int key) {
        // The pause puts the answer after the question, and the probe comes before the key because
        // the key closes the question. The 1 taken off below is this pause.
        headless::pause(1);
        headless::probe([this] {
            if (headless::screen_text().find(QUESTION) != std::string::npos) asked_at = headless::now_ms() - 1;
        });
        headless::key(key);
    }

    // Stays -1 when the question was never seen.
    int64_t asked_at = -1;
};

struct FlushCase {
    const char* what;
    bool watched;
    std::initializer_list<int> typed;
    bool kept;
    int left;  // the key still waiting afterwards, or -1
};

TEST_F(EscapeWatchTest, AFlushKeepsAnEscOnlyWhileWatchedAndLeavesWhatFollowsIt) {
    const FlushCase cases[] = {
        {"a human's flush drops Esc", false, {'x', KEY_ESC, 'k'}, false, -1},
        {"a computer's flush keeps Esc", true, {'x', ext(SCAN_F1), KEY_ESC, 'k', 'y'}, true, 'k'},
        {"other keys alone are dropped", true, {'x', KEY_ENTER, ext(SCAN_DOWN)}, false, -1},
        {"a scan code 27 is no Esc", true, {ext(27), 'x'}, false, -1},
    };
    for (const FlushCase& c : cases) {
        SetUp();
        watch_escape(c.watched);
        for (int k : c.typed) headless::key(k);
        flush_keyboard();
        EXPECT_EQ(escape_kept(), c.kept) << c.what;
        if (c.left < 0) {
            EXPECT_FALSE(key_available()) << c.what;
        } else {
            ASSERT_TRUE(key_available()) << c.what;
            // The flush stops right behind the Esc: x and F1 are gone, and k is the next key read.
            EXPECT_EQ(read_console_key(), c.left) << c.what;
        }
    }
}

TEST_F(EscapeWatchTest, TurningTheWatchOffForgetsAKeptEsc) {
    watch_escape(true);
    headless::key(KEY_ESC);
    flush_keyboard();
    ASSERT_TRUE(escape_kept());
    watch_escape(false);
    EXPECT_FALSE(escape_kept());
    // Turning the watch on again must not bring the old Esc back.
    watch_escape(true);
    EXPECT_FALSE(escape_kept());
}

struct DelayCase {
    const char* what;
    int answer;
    bool leaves;
};

TEST_F(EscapeWatchTest, AnEscInAWatchedDelayIsAskedAtOnce) {
    const DelayCase cases[] = {{"e goes on", 'e', false}, {"k leaves", 'k', true}, {"K leaves", 'K', true}};
    for (const DelayCase& c : cases) {
        SetUp();
        // SetUp() does not reset this, so a time from the case before could pass for this one's.
        asked_at = -1;
        watch_escape(true);
        headless::pause(300);
        headless::keys({'x', KEY_ESC});
        answer_at_question(c.answer);
        // The x at 300 ms is passed over and the Esc raises the question. The answer comes at 301:
        // "k" ends the delay there, while "e" lets it run to 1000, so the time spent on the
        // question counts as part of the delay.
        delay_ms(1000);
        EXPECT_EQ(asked_at, 300) << c.what;
        EXPECT_EQ(leaving_game(), c.leaves) << c.what;
        // Going on, the delay keeps its length; leaving, it ends at once.
        EXPECT_EQ(headless::now_ms(), c.leaves ? 301 : 1000) << c.what;
        EXPECT_EQ(headless::screen_text().find(QUESTION), std::string::npos) << c.what;
        // Once the game is being left, later delays take no time at all: the clock stays at 301.
        delay_ms(500);
        EXPECT_EQ(headless::now_ms(), c.leaves ? 301 : 1500) << c.what;
    }
}

TEST_F(EscapeWatchTest, AnUnwatchedDelayLeavesTheKeysAlone) {
    headless::pause(300);
    headless::keys({KEY_ESC});
    ASSERT_FALSE(key_available());  // the pause runs from now
    delay_ms(1000);
    EXPECT_EQ(headless::now_ms(), 1000);
    EXPECT_TRUE(key_available());
}

TEST_F(EscapeWatchTest, AMessageOfTheTurnAsksForAnEscTypedBeforeItOrDuringIt) {
    // A first run without keys measures the message's full length, which the "e" case below must
    // match.
    show_message("Testipeli numero 2 alkaa", 3.0f);
    const int64_t full = headless::now_ms();
    ASSERT_GT(full, 2900);
    struct Case {
        const char* what;
        int32_t typed_at;  // < 0: before the message opens
        int answer;
        int64_t ends_at;
    };
    // An Esc from before is asked about at 0, so "k" ends the message at 1. One typed at 1200 is
    // answered at 1201, and even "e" closes the message then.
    const Case cases[] = {
        // The message's flush keeps the Esc; "e" lets the message run out.
        {"Esc before the message, e", -1, 'e', full},
        {"Esc before the message, k", -1, 'k', 1},
        // A key ends a message; an Esc asks first.
        {"Esc during the message, e", 1200, 'e', 1201},
        {"Esc during the message, k", 1200, 'k', 1201},
    };
    for (const Case& c : cases) {
        SetUp();
        asked_at = -1;
        watch_escape(true);
        if (c.typed_at >= 0) headless::pause(c.typed_at);
        headless::key(KEY_ESC);
        answer_at_question(c.answer);
        show_message("Testipeli numero 2 alkaa", 3.0f);
        EXPECT_EQ(asked_at, c.typed_at < 0 ? 0 : c.typed_at) << c.what;
        EXPECT_EQ(headless::now_ms(), c.ends_at) << c.what;
        EXPECT_EQ(leaving_game(), c.answer == 'k') << c.what;
    }
}

}  // namespace
