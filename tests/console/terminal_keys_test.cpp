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

TEST(Cp437FromUnicode, FindsTheCodeOfEachCharacterOfTheTable) {
    EXPECT_EQ(cp437_from_unicode(U'ä'), 0x84);
    EXPECT_EQ(cp437_from_unicode(U'Å'), 0x8F);
    EXPECT_EQ(cp437_from_unicode(U'█'), 219);
    EXPECT_EQ(cp437_from_unicode(U'▲'), 30);
    EXPECT_EQ(cp437_from_unicode(U'A'), 'A');
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1);
}

}  // namespace
