/*
 * Checks the message windows, the yes/no questions and the file name dialog by what they draw, how
 * long they stay and which keys they accept. Each call blocks until it is answered or its time
 * runs out, so the screen can only be read by a probe scripted ahead of the key that ends it. Some
 * windows drop keys typed before they opened, so their key follows a short pause. Readers differ
 * in their source: confirm_quit also accepts a key from the program's queue, while show_error and
 * confirm_back_to_menus read the keyboard alone.
 */
#include "tui/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/toolkit_settings.h"
#include "tui/windows.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }
    // The key queue is global; a key still in it would answer the next test's window.
    void TearDown() override { clear_key_queue(); }
};

std::string blank_screen_row() { return std::string(40, ' '); }

// The top border of a window without title, `inside` cells between the corners.
std::string frame_top(int inside) {
    // The string is built piece by piece because a border character is three bytes in UTF-8, so a
    // count of cells is not a count of bytes.
    std::string s = "╔";
    for (int i = 0; i < inside; ++i) s += "═";
    return s + "╗";
}

// A window is its text plus four columns, two for the frame and two blanks, centred on the 40
// columns. "OK" makes 6, which leaves 17 on each side, so it covers 18 to 23.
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

// 36 characters and the four columns around them make exactly 40, so this is the longest text that
// still fits on one line.
TEST_F(MessagesTest, A36CharacterMessageFillsTheWholeWidth) {
    const char* text = "123456789012345678901234567890123456";
    std::string row;
    headless::probe([&] { row = headless::row_text(13); });
    headless::pause(10);
    headless::key(KEY_ENTER);
    show_message(text, 0);
    EXPECT_EQ(row, std::string("║ ") + text + " ║");
}

// The second message starts on the running clock, at 700 ms, which is within tick 12, and not from
// zero. With no key left in the script, it ends by time.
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

// Three combinations are tried: with both settings on, the siren sounds and the window stays for
// the rest of the 2.5 s; with help messages off, only the siren's 504 ms remain; with sound off
// too, the call returns at once.
TEST_F(MessagesTest, HelpMessagesBeepThenShowOrOnlyBeepWhenSwitchedOff) {
    headless::record_tones();
    bool shown = false;
    headless::probe([&] { shown = headless::row_text(13).find("Ruutu on jo tukikohtana") != std::string::npos; });
    headless::pause(3000);
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_TRUE(shown);
    EXPECT_EQ(headless::tones().size(), 506u);
    // 2.5 s are 45.5 ticks: the wait, siren included, ends at tick 45.
    EXPECT_EQ(headless::now_ms(), 2473);

    headless::start();
    headless::record_tones();
    toolkit_settings.help_messages_on = 0;
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_EQ(headless::tones().size(), 506u);
    EXPECT_EQ(headless::now_ms(), 504);
    EXPECT_EQ(headless::row_text(13), blank_screen_row());

    headless::start();
    headless::record_tones();
    // help_messages_on is still 0 from the part above, as headless::start() does not put it back.
    // That is why no time passes here; with help messages on, the window would still wait.
    toolkit_settings.sound_on = 0;
    show_message("Ruutu on jo tukikohtana", HELP_SECONDS);
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_ms(), 0);
}

// The text has 22 characters, so the window is 26 wide with 7 blank columns on each side. Its 24
// inner border cells hold the 6 of "Virhe:" with 9 before and 9 after.
TEST_F(MessagesTest, ShowErrorHasItsTitleReadsTheKeyboardAndLeavesTheQueue) {
    const uint8_t queued[] = {'k'};
    push_keys(1, queued);
    std::string top, middle;
    headless::probe([&] {
        top = headless::row_text(12);
        middle = headless::row_text(13);
    });
    // An extended key must be taken whole: if its scan code were left behind, the script would not
    // be empty at the end.
    headless::key(ext(SCAN_F1));
    show_error("Tiedostoa ei voi avata");
    EXPECT_EQ(top, "       ╔═════════Virhe:═════════╗       ");  // centred on the border
    EXPECT_NE(middle.find("║ Tiedostoa ei voi avata ║"), std::string::npos);
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(pop_key_byte(), 'k');
}

TEST_F(MessagesTest, ShowInfoShowsItsFourLinesEachUntilAKey) {
    std::string lines[4];
    for (int i = 0; i < 4; ++i) {
        // The probes run later, inside show_info, when the loop is over, so i is captured by
        // value; by reference it would no longer name a valid line.
        headless::probe([&, i] { lines[i] = headless::row_text(13); });
        // Each of the four windows needs its own pause, or the Space meant for it would be dropped
        // as typed too early.
        headless::pause(10);
        headless::key(KEY_SPACE);
    }
    show_info();
    EXPECT_NE(lines[0].find("║ Keppu - The Game ║"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("║ Versio 1.0 ║"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("║ Tehty pitkinä talvi-iltoina ║"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("║ Onnea valloitusretkille! ║"), std::string::npos) << lines[3];
    EXPECT_TRUE(headless::script_empty());
}

// The text breaks at a space: the first line takes 34 characters, and the next word would bring it
// to 40, over the limit of 36. The shorter second line is padded to 34, which makes the window 38
// wide.
TEST_F(MessagesTest, ATextLongerThanTheScreenIsShownOnTwoLines) {
    std::string rows[4];
    headless::probe([&] {
        for (int i = 0; i < 4; ++i) rows[i] = headless::row_text(12 + i);
    });
    headless::pause(10);
    headless::key(KEY_ENTER);
    show_message("Kartta on liian suuri ladattavaksi tähän ohjelmaan"_cp, 0);
    EXPECT_EQ(rows[1], " ║ Kartta on liian suuri ladattavaksi ║ ");
    EXPECT_EQ(rows[2], " ║ tähän ohjelmaan                    ║ ");
    EXPECT_EQ(rows[3], " ╚════════════════════════════════════╝ ");
}

// A confirmation: its window, its text and the answer to one key.
struct Question {
    int (*ask)();
    int left, top, right, bottom;
    const char* text;
};

// The letter's case and the kind of key make no difference to confirm_quit: 'Q', 'q' and the
// extended Page Down, whose code is that of 'Q', all give 1. In the same way ';' answers for F1.
TEST_F(MessagesTest, ConfirmationsOpenTheirWindowsAndAnswerByTheCodeByte) {
    const Question questions[] = {
        {confirm_quit, 6, 13, 35, 15, "Paina Q lopettaaksesi peli"},
        {confirm_missing_crosses, 3, 12, 38, 14, "Rasteja puuttuu. Paina F1 jos OK"},
    };
    for (const Question& q : questions) {
        std::string top, middle;
        int bg = -1;
        headless::probe([&] {
            top = headless::row_text(q.top, q.left, q.right);
            // Reading starts two columns in, past the frame and the blank, and may end in padding,
            // so only the beginning is compared with the text.
            middle = headless::row_text(q.top + 1, q.left + 2, q.right - 1);
            bg = headless::background_at(q.left + 1, q.top + 1);
        });
        headless::key('x');
        EXPECT_EQ(q.ask(), 0);
        // The corners are inclusive, so 6 to 35 is 30 columns, of which 28 lie between the two
        // corner characters.
        EXPECT_EQ(top, frame_top(q.right - q.left - 1));
        EXPECT_EQ(middle.substr(0, std::strlen(q.text)), q.text);
        EXPECT_EQ(bg, 4);
    }

    struct Answer { int (*ask)(); int key; int expected; };
    const Answer answers[] = {
        {confirm_quit, 'Q', 1}, {confirm_quit, 'q', 1}, {confirm_quit, ext(SCAN_PGDN), 1},
        {confirm_quit, KEY_ESC, 0}, {confirm_quit, 'k', 0},
        {confirm_missing_crosses, ext(SCAN_F1), 1}, {confirm_missing_crosses, ';', 1},
        {confirm_missing_crosses, KEY_ENTER, 0}, {confirm_missing_crosses, ext(SCAN_F3), 0},
    };
    for (const Answer& a : answers) {
        headless::key(a.key);
        EXPECT_EQ(a.ask(), a.expected) << a.key;
    }
    // read_key: a queued key answers as well.
    const uint8_t q[] = {'Q'};
    push_keys(1, q);
    // No key is scripted here, so the answer can only come from the queue.
    EXPECT_EQ(confirm_quit(), 1);
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(MessagesTest, ConfirmOverwriteNamesTheFileOnItsSecondLine) {
    std::string rows[4];
    headless::probe([&] {
        for (int i = 0; i < 4; ++i) rows[i] = headless::row_text(11 + i, 5, 35);
    });
    headless::key('K');
    EXPECT_EQ(confirm_overwrite("KARTTA.MAP"), 1);
    EXPECT_EQ(rows[0], "╔═════════════════════════════╗");
    EXPECT_EQ(rows[1], "║ Talletetaanko tiedoston     ║");
    EXPECT_EQ(rows[2], "║ KARTTA.MAP päälle (k/e)     ║");
    EXPECT_EQ(rows[3], "╚═════════════════════════════╝");
    // The casts give the letters the type of KEY_ENTER; a list of mixed types would not compile in
    // this loop. Only 'k' may give 1, so Enter counts as a no.
    for (int key : {int('k'), int('e'), KEY_ENTER}) {
        headless::key(key);
        EXPECT_EQ(confirm_overwrite("a.map"), key == 'k');
    }
}

// 'T' in either case sets the trace and still answers 0, so the game goes on. 'K' answers 1 and
// must leave the trace as it is.
TEST_F(MessagesTest, ConfirmBackToMenusReadsTheKeyboardAndTSwitchesTheTraceOn) {
    const uint8_t queued[] = {'k'};
    push_keys(1, queued);
    std::string row;
    headless::probe([&] { row = headless::row_text(13, 7, 34); });
    headless::key('e');
    EXPECT_EQ(confirm_back_to_menus(), 0);
    EXPECT_EQ(row, "║ Paluu valikoihin ? (k/e) ║");
    EXPECT_EQ(pop_key_byte(), 'k');  // the queue was not read

    headless::key('K');
    EXPECT_EQ(confirm_back_to_menus(), 1);
    EXPECT_EQ(toolkit_settings.computer_trace, 0);
    headless::key('t');
    EXPECT_EQ(confirm_back_to_menus(), 0);
    EXPECT_EQ(toolkit_settings.computer_trace, 1);
    // The trace is cleared again so that the capital letter has to set it by itself.
    toolkit_settings.computer_trace = 0;
    headless::key('T');
    EXPECT_EQ(confirm_back_to_menus(), 0);
    EXPECT_EQ(toolkit_settings.computer_trace, 1);
    // Only the code byte is compared, so an extended key with the code of 'k' counts as a yes.
    headless::key(ext('k'));  // an extended key with the same code
    EXPECT_EQ(confirm_back_to_menus(), 1);
    EXPECT_TRUE(headless::script_empty());
}

TEST_F(MessagesTest, AskFileNameEditsTheNameInItsDialog) {
    // Nine bytes hold eight characters and the terminator, the same eight as the field on screen,
    // columns 14 to 21. The dialog writes its result into this array.
    char name[9] = "vanha";
    std::string rows[3];
    int label_fg = -1, field_fg = -1;
    headless::probe([&] {
        for (int i = 0; i < 3; ++i) rows[i] = headless::row_text(10 + i, 4, 22);
        label_fg = headless::foreground_at(5, 11);
        field_fg = headless::foreground_at(14, 11);
    });
    // Ctrl-End empties the field before the new name is typed, so nothing of "vanha" remains in
    // the result.
    headless::keys({ext(SCAN_CTRL_END)});
    headless::type("uusi");
    headless::key(KEY_ENTER);
    EXPECT_EQ(ask_file_name(name), 1);
    EXPECT_STREQ(name, "uusi");
    EXPECT_EQ(rows[0], "╔════Talletus═════╗");
    EXPECT_EQ(rows[1], "║Tiedosto:vanha   ║");
    EXPECT_EQ(rows[2], "╚═════════════════╝");
    EXPECT_EQ(label_fg, 0);
    EXPECT_EQ(field_fg, 15);
    EXPECT_EQ(headless::row_text(11), blank_screen_row());

    // The 'x' is typed into the field, but Esc gives it up: the answer is 0 and the caller's name
    // stays as it was.
    headless::keys({'x', KEY_ESC});
    EXPECT_EQ(ask_file_name(name), 0);
    EXPECT_STREQ(name, "uusi");
}

}  // namespace
