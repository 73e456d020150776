#include "tui/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "rules/program_state.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/windows.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    void TearDown() override { clear_key_queue(); }
};

std::string blank_screen_row() { return std::string(40, ' '); }

TEST_F(MessagesTest, AnOkMessageIsARedWindowFrom18To23WithWhiteText) {
    std::string rows[3];
    int fg = -1, bg = -1, frame_fg = -1;
    headless::probe([&] {
        for (int i = 0; i < 3; ++i) rows[i] = headless::row_text(12 + i, 17, 24);
        fg = headless::foreground_at(20, 13);
        bg = headless::background_at(21, 13);
        frame_fg = headless::foreground_at(18, 12);
    });
    headless::pause(10);  // typed after the window appeared: not flushed
    headless::key('x');
    show_message("OK", 0);
    EXPECT_EQ(rows[0], " ╔════╗ ");
    EXPECT_EQ(rows[1], " ║ OK ║ ");
    EXPECT_EQ(rows[2], " ╚════╝ ");
    EXPECT_EQ(fg, 15);
    EXPECT_EQ(bg, 4);
    EXPECT_EQ(frame_fg, 15);
    // Closed again: the screen is as it was.
    for (int y = 12; y <= 14; ++y) EXPECT_EQ(headless::row_text(y), blank_screen_row());
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(MessagesTest, A36CharacterMessageFillsTheWholeWidth) {
    const char* text = "123456789012345678901234567890123456";
    std::string row;
    headless::probe([&] { row = headless::row_text(13); });
    headless::pause(10);
    headless::key(KEY_ENTER);
    show_message(text, 0);
    EXPECT_EQ(row, std::string("║ ") + text + " ║");
}

TEST_F(MessagesTest, APositiveTimeEndsAtTheFirstKeyOrAfterTheTime) {
    headless::pause(700);
    headless::key('a');
    show_message("Hei", 2.0f);
    EXPECT_EQ(headless::now_ms(), 700);
    EXPECT_TRUE(headless::script_empty());
    show_message("Hei", 2.0f);
    // 2 s are 36.4 ticks after tick 12: the window closes at tick 48.
    EXPECT_EQ(tick_count(), 12 + 36);
}

TEST_F(MessagesTest, HelpMessagesBeepThenShowOrOnlyBeepWhenSwitchedOff) {
    bool shown = false;
    headless::probe([&] { shown = headless::row_text(13).find("Ruutu on jo tukikohtana") != std::string::npos; });
    headless::pause(3000);
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_TRUE(shown);
    EXPECT_EQ(headless::tones().size(), 506u);
    // 2.5 s are 45.5 ticks: the wait, siren included, ends at tick 45.
    EXPECT_EQ(headless::now_ms(), 2473);

    headless::start();
    game.help_messages_on = 0;
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_EQ(headless::tones().size(), 506u);
    EXPECT_EQ(headless::now_ms(), 504);
    EXPECT_EQ(headless::row_text(13), blank_screen_row());

    headless::start();
    game.sound_on = 0;
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_ms(), 0);
}

TEST_F(MessagesTest, ShowErrorHasItsTitleReadsTheKeyboardAndLeavesTheQueue) {
    const uint8_t queued[] = {'k'};
    push_keys(1, queued);
    std::string top, middle;
    headless::probe([&] {
        top = headless::row_text(12);
        middle = headless::row_text(13);
    });
    headless::key(ext(SCAN_F1));
    show_error("Tiedostoa ei voi avata");
    EXPECT_EQ(top, "       ╔═════════Virhe:═════════╗       ");  // centred on the border
    EXPECT_NE(middle.find("║ Tiedostoa ei voi avata ║"), std::string::npos);
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(pop_key_byte(), 'k');
}

}  // namespace
