#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tui/keyboard.h"

namespace {

constexpr int E = EXTENDED_KEY;

// A terminal description with one key that only terminfo knows.
const char* fake_terminfo(const char* capability) {
    if (std::strcmp(capability, "kf1") == 0) return "\033OP";
    if (std::strcmp(capability, "kLFT5") == 0) return "\033Ot";  // no generic form means Ctrl-Left
    if (std::strcmp(capability, "kbs") == 0) return "\177";
    return nullptr;
}

// Every key in the bytes, as when the escape pause has passed after them.
std::vector<int> decode_all(const std::string& bytes) {
    std::vector<int> keys;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    int n = static_cast<int>(bytes.size());
    int at = 0;
    while (at < n) {
        int used = 0, key = -1;
        KeyDecode r = decode_key(b + at, n - at, true, used, key);
        EXPECT_NE(r, KEY_NEEDS_MORE);
        EXPECT_GT(used, 0);
        if (used <= 0) break;
        at += used;
        if (r == KEY_DECODED) keys.push_back(key);
    }
    return keys;
}

class TerminalKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_key_sequences();
        add_terminfo_keys(fake_terminfo);
    }
};

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
};

TEST_F(TerminalKeysTest, EachFormOfEachKeyGivesItsDosCode) {
    const Case cases[] = {
        {"F1 ss3", "\033OP", {E | SCAN_F1}},
        {"F1 vt220", "\033[11~", {E | SCAN_F1}},
        {"F1 linux", "\033[[A", {E | SCAN_F1}},
        {"F3 ss3", "\033OR", {E | SCAN_F3}},
        {"F3 kitty", "\033[13~", {E | SCAN_F3}},
        {"F4", "\033OS", {E | SCAN_F4}},
        {"F10", "\033[21~", {E | SCAN_F10}},
        {"Shift-F1 xterm", "\033[1;2P", {E | SCAN_SHIFT_F1}},
        {"Shift-F1 old xterm", "\033O2P", {E | SCAN_SHIFT_F1}},
        {"Shift-F1 as F13", "\033[25~", {E | SCAN_SHIFT_F1}},
        {"Up normal", "\033[A", {E | SCAN_UP}},
        {"Up application", "\033OA", {E | SCAN_UP}},
        {"Down", "\033[B", {E | SCAN_DOWN}},
        {"Left", "\033OD", {E | SCAN_LEFT}},
        {"Right", "\033[C", {E | SCAN_RIGHT}},
        {"Shift-Right rxvt", "\033[c", {E | SCAN_RIGHT}},
        {"Home", "\033[H", {E | SCAN_HOME}},
        {"Home vt220", "\033[1~", {E | SCAN_HOME}},
        {"Home rxvt", "\033[7~", {E | SCAN_HOME}},
        {"End", "\033[F", {E | SCAN_END}},
        {"End vt220", "\033[4~", {E | SCAN_END}},
        {"PgUp", "\033[5~", {E | SCAN_PGUP}},
        {"PgDn", "\033[6~", {E | SCAN_PGDN}},
        {"Ins", "\033[2~", {E | SCAN_INS}},
        {"Del", "\033[3~", {E | SCAN_DEL}},
        {"Ctrl-Left", "\033[1;5D", {E | SCAN_CTRL_LEFT}},
        {"Ctrl-Left rxvt", "\033Od", {E | SCAN_CTRL_LEFT}},
        {"Ctrl-Left from terminfo only", "\033Ot", {E | SCAN_CTRL_LEFT}},
        {"Ctrl-Right", "\033[1;5C", {E | SCAN_CTRL_RIGHT}},
        {"Ctrl-Home", "\033[1;5H", {E | SCAN_CTRL_HOME}},
        {"Ctrl-Home rxvt", "\033[7^", {E | SCAN_CTRL_HOME}},
        {"Ctrl-End", "\033[1;5F", {E | SCAN_CTRL_END}},
        {"Ctrl-End rxvt", "\033[8^", {E | SCAN_CTRL_END}},
        {"Ctrl-Del", "\033[3;5~", {E | 147}},
        {"Alt-F1", "\033[1;3P", {E | 104}},
        {"Shift-Tab", "\033[Z", {E | 15}},
        {"Backspace DEL", "\177", {KEY_BACKSPACE}},
        {"Backspace ^H", "\b", {KEY_BACKSPACE}},
        {"Tab", "\t", {KEY_TAB}},
        {"Enter", "\r", {KEY_ENTER}},
        {"Ctrl-J", "\n", {KEY_CTRL_ENTER}},
        {"Ctrl-Enter modifyOtherKeys", "\033[27;5;13~", {KEY_CTRL_ENTER}},
        {"Ctrl-Enter kitty", "\033[13;5u", {KEY_CTRL_ENTER}},
        {"Enter kitty", "\033[13u", {KEY_ENTER}},
        {"Esc kitty", "\033[27u", {KEY_ESC}},
        {"Ctrl-A kitty", "\033[97;5u", {KEY_CTRL_A}},
        {"Ctrl-O kitty sub-fields", "\033[111:79;5:1u", {KEY_CTRL_O}},
        {"Ctrl-A Ctrl-O Ctrl-V Ctrl-Y", "\001\017\026\031", {1, 15, 22, 25}},
        {"Space and letters", " kQ", {' ', 'k', 'Q'}},
        {"lone Esc", "\033", {KEY_ESC}},
        {"two Escs", "\033\033", {KEY_ESC, KEY_ESC}},
        {"Esc then a key", "\033k", {KEY_ESC, 'k'}},
        {"Esc then F1", "\033\033OP", {KEY_ESC, E | SCAN_F1}},
        {"UTF-8 letters", "äöÄÖåÅ", {0x84, 0x94, 0x8E, 0x99, 0x86, 0x8F}},
        {"Latin-1 a-umlaut", "\xe4", {0x84}},
        {"a character CP437 lacks", "€", {}},
        {"focus reports", "\033[I\033[O", {}},
        {"an unknown sequence, then a key", "\033[99;9Xk", {'k'}},
        {"a reply to a query", "\033[?1;2c", {}},
        {"keypad Enter application", "\033OM", {KEY_ENTER}},
        {"keypad digit application", "\033Ou", {'5'}},
        {"a count too long for any number", "\033[9999999999999D", {E | SCAN_LEFT}},
        {"a key number too long for any number", "\033[99999999999999~k", {'k'}},
        {"a character number too long for any", "\033[99999999999999999;5uk", {'k'}},
        {"UTF-8 broken by a key: its lead as Latin-1", "\xe2\x96k", {0x83, 'k'}},
        {"UTF-8 cut off by the pause", "\xe2\x96", {0x83}},
        {"an overlong form is bytes of its own", "\xe0\x80\x80", {0x85}},
        {"a surrogate is bytes of its own", "\xed\xa0\x80", {0xA1, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.what;
}

TEST_F(TerminalKeysTest, AnUnfinishedSequenceWaitsForTheRestUntilThePausePasses) {
    const char* prefixes[] = {"\033", "\033[", "\033[1;5", "\033O", "\033[27;5;1", "\xc3"};
    for (const char* p : prefixes) {
        int used = -1, key = -1;
        int n = static_cast<int>(std::strlen(p));
        EXPECT_EQ(decode_key(reinterpret_cast<const unsigned char*>(p), n, false, used, key), KEY_NEEDS_MORE)
            << p + 1;
        EXPECT_EQ(used, 0);
    }
    // Once the pause is over, an Esc that began it stands alone.
    int used = 0, key = 0;
    const unsigned char partial[] = {27, '[', '1'};
    EXPECT_EQ(decode_key(partial, 3, true, used, key), KEY_DECODED);
    EXPECT_EQ(key, KEY_ESC);
    EXPECT_EQ(used, 1);
}

TEST_F(TerminalKeysTest, ANumberTooLongForAnyKeyIsReadToTheEndOfItsSequence) {
    const std::string sequences[] = {
        "\033[9999999999999D", "\033[1;99999999999999999999C", "\033[2147483648;2147483648~",
        "\033[27;99999999999;99999999999~", "\033[99999999999:99999999999;5u",
    };
    for (const std::string& s : sequences) {
        int used = 0, key = 0;
        decode_key(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), true, used, key);
        EXPECT_EQ(used, static_cast<int>(s.size())) << s.substr(1);
    }
}

TEST_F(TerminalKeysTest, ALiteralThatAGenericFormWouldReadOtherwiseWins) {
    // Without the terminal's description, ESC O t is the keypad's 4.
    EXPECT_EQ(decode_all("\033Ot"), std::vector<int>{E | SCAN_CTRL_LEFT});
    clear_key_sequences();
    EXPECT_EQ(decode_all("\033Ot"), std::vector<int>{'4'});
}

// What the decoder gives besides ignored bytes: a key ("k 13"), a pointer
// event ("click 5,6", "up", "down") or a cursor report ("cursor 5,12", row
// then column), as when the escape pause has passed after the bytes.
std::vector<std::string> decode_events(const std::string& bytes) {
    std::vector<std::string> events;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    int n = static_cast<int>(bytes.size());
    for (int at = 0; at < n;) {
        int used = 0, key = -1;
        KeyDecode r = decode_key(b + at, n - at, true, used, key);
        EXPECT_NE(r, KEY_NEEDS_MORE);
        EXPECT_GT(used, 0);
        if (used <= 0) break;
        at += used;
        TerminalReport report = unpack_report(key);
        std::string cell = std::to_string(report.column) + "," + std::to_string(report.row);
        std::string row_first = std::to_string(report.row) + "," + std::to_string(report.column);
        if (r == KEY_DECODED) events.push_back("k " + std::to_string(key));
        if (r == KEY_CURSOR_REPORT) events.push_back("cursor " + row_first);
        if (r != KEY_POINTER) continue;
        const char* kind = report.scan == SCAN_CLICK ? "click " : report.scan == SCAN_WHEEL_UP ? "up " :
                           report.scan == SCAN_WHEEL_DOWN ? "down " : "? ";
        events.push_back(kind + cell);
    }
    return events;
}

struct ReportCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> events;
};

TEST_F(TerminalKeysTest, MouseReportsBecomePointerEventsAndTheRestIsDropped) {
    const ReportCase cases[] = {
        {"a press of the first button", "[<0;5;6M", {"click 5,6"}},
        {"its release", "[<0;5;6m", {}},
        {"a press and its release", "[<0;80;25M[<0;80;25m", {"click 80,25"}},
        {"with Shift, Alt or Ctrl", "[<4;1;2M[<8;3;4M[<16;5;6M", {"click 1,2", "click 3,4", "click 5,6"}},
        {"the wheel up", "[<64;10;3M", {"up 10,3"}},
        {"the wheel down", "[<65;10;3M", {"down 10,3"}},
        {"the wheel sideways", "[<66;10;3M[<67;10;3M", {}},
        {"the middle and right buttons", "[<1;5;6M[<2;5;6M", {}},
        {"a motion with and without a button", "[<32;5;6M[<35;5;6M", {}},
        {"the buttons beyond the wheel", "[<128;5;6M[<129;5;6M", {}},
        {"column or row 0", "[<0;0;6M[<0;5;0M", {}},
        {"the largest cell", "[<0;2047;2047M", {"click 2047,2047"}},
        {"a cell beyond it", "[<0;2048;1M[<0;1;2048M", {}},
        {"a number too long for any", "[<0;99999999999999;6M", {}},
        {"two numbers", "[<0;5M", {}},
        {"four numbers", "[<0;5;6;7M", {}},
        {"no numbers", "[<M", {}},
        {"another final", "[<0;5;6X", {}},
        {"a key after it", "[<0;5;6Mk", {"click 5,6", "k 107"}},
        {"the old form: a press", "[M !!", {"click 1,1"}},
        {"the old form: the wheel", "[M`+&[Ma+&", {"up 11,6", "down 11,6"}},
        {"the old form: a release and a motion", "[M#!![M@!!", {}},
        {"the old form: column 0", "[M  !", {}},
        {"the old form cut off by the pause", "[M !", {}},
        {"a cursor report", "[5;12R", {"cursor 5,12"}},
        {"a cursor report on a large terminal", "[300;900R", {"cursor 300,900"}},
        {"on row 1 it is F3 with Ctrl", "[1;5R", {"k " + std::to_string(E | 96)}},
        {"a report beyond any cell", "[5;99999999R", {}},
        {"a cursor report then a key", "[2;3Rq", {"cursor 2,3", "k 113"}},
    };
    for (const ReportCase& c : cases) EXPECT_EQ(decode_events(c.bytes), c.events) << c.what;
}

TEST_F(TerminalKeysTest, AnUnfinishedMouseReportWaitsForTheRest) {
    const char* prefixes[] = {"[<", "[<0;5", "[<64;10;3", "[M", "[M !"};
    for (const char* p : prefixes) {
        int used = -1, key = -1;
        int n = static_cast<int>(std::strlen(p));
        EXPECT_EQ(decode_key(reinterpret_cast<const unsigned char*>(p), n, false, used, key), KEY_NEEDS_MORE)
            << p + 1;
    }
}

TEST(Cp437FromUnicode, FindsTheCodeOfEachCharacterOfTheTable) {
    EXPECT_EQ(cp437_from_unicode(U'ä'), 0x84);
    EXPECT_EQ(cp437_from_unicode(U'Å'), 0x8F);
    EXPECT_EQ(cp437_from_unicode(U'█'), 219);
    EXPECT_EQ(cp437_from_unicode(U'▲'), 30);
    EXPECT_EQ(cp437_from_unicode(U'A'), 'A');
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1);
}

}  // namespace
