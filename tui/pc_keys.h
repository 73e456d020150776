// The PC keyboard's keys that the game tells apart by more than their
// character, each with the game's code alone and with Shift, Ctrl or Alt.
// The terminal's key decoder and the page in the browser both read them
// here, so a key means the same everywhere.
#pragma once

#include "tui/keyboard.h"

// A code as a backend delivers it: 0..255 an ordinary key, EXTENDED_KEY |
// scan an extended one (read by the game as 0 and then the scan code).
inline constexpr int EXTENDED_KEY = 0x100;
constexpr int extended_key(int scan) { return EXTENDED_KEY | scan; }

inline constexpr int SCAN_F2 = 60;
inline constexpr int SCAN_F5 = 63;
inline constexpr int SCAN_F11 = 133;
inline constexpr int SCAN_F12 = 134;
inline constexpr int SCAN_SHIFT_TAB = 15;

struct PcKey {
    const char* name;  // as browsers name the key (KeyboardEvent.key)
    int plain, shift, ctrl, alt;
};

inline constexpr PcKey PC_KEYS[] = {
    {"F1", extended_key(SCAN_F1), extended_key(SCAN_SHIFT_F1), extended_key(94), extended_key(104)},
    {"F2", extended_key(SCAN_F2), extended_key(85), extended_key(95), extended_key(105)},
    {"F3", extended_key(SCAN_F3), extended_key(86), extended_key(96), extended_key(106)},
    {"F4", extended_key(SCAN_F4), extended_key(87), extended_key(97), extended_key(107)},
    {"F5", extended_key(SCAN_F5), extended_key(88), extended_key(98), extended_key(108)},
    {"F6", extended_key(64), extended_key(89), extended_key(99), extended_key(109)},
    {"F7", extended_key(65), extended_key(90), extended_key(100), extended_key(110)},
    {"F8", extended_key(66), extended_key(91), extended_key(101), extended_key(111)},
    {"F9", extended_key(67), extended_key(92), extended_key(102), extended_key(112)},
    {"F10", extended_key(SCAN_F10), extended_key(93), extended_key(103), extended_key(113)},
    {"F11", extended_key(SCAN_F11), extended_key(135), extended_key(137), extended_key(139)},
    {"F12", extended_key(SCAN_F12), extended_key(136), extended_key(138), extended_key(140)},
    {"Home", extended_key(SCAN_HOME), extended_key(SCAN_HOME), extended_key(SCAN_CTRL_HOME), extended_key(151)},
    {"ArrowUp", extended_key(SCAN_UP), extended_key(SCAN_UP), extended_key(141), extended_key(152)},
    {"PageUp", extended_key(SCAN_PGUP), extended_key(SCAN_PGUP), extended_key(132), extended_key(153)},
    {"ArrowLeft", extended_key(SCAN_LEFT), extended_key(SCAN_LEFT), extended_key(SCAN_CTRL_LEFT), extended_key(155)},
    {"ArrowRight", extended_key(SCAN_RIGHT), extended_key(SCAN_RIGHT), extended_key(SCAN_CTRL_RIGHT),
     extended_key(157)},
    {"End", extended_key(SCAN_END), extended_key(SCAN_END), extended_key(SCAN_CTRL_END), extended_key(159)},
    {"ArrowDown", extended_key(SCAN_DOWN), extended_key(SCAN_DOWN), extended_key(145), extended_key(154)},
    {"PageDown", extended_key(SCAN_PGDN), extended_key(SCAN_PGDN), extended_key(118), extended_key(161)},
    {"Insert", extended_key(SCAN_INS), extended_key(SCAN_INS), extended_key(146), extended_key(162)},
    {"Delete", extended_key(SCAN_DEL), extended_key(SCAN_DEL), extended_key(147), extended_key(163)},
    {"Enter", KEY_ENTER, KEY_ENTER, KEY_CTRL_ENTER, KEY_ENTER},
    {"Tab", KEY_TAB, extended_key(SCAN_SHIFT_TAB), KEY_TAB, KEY_TAB},
    {"Backspace", KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE},
    {"Escape", KEY_ESC, KEY_ESC, KEY_ESC, KEY_ESC},
};
inline constexpr int PC_KEY_COUNT = sizeof PC_KEYS / sizeof PC_KEYS[0];

// The code of a key with its modifiers; Ctrl wins over Alt, Alt over Shift.
constexpr int pc_key_code(const PcKey& key, bool shift, bool ctrl, bool alt) {
    return ctrl ? key.ctrl : alt ? key.alt : shift ? key.shift : key.plain;
}

// The key whose code alone is the extended key of scan, or nullptr.
constexpr const PcKey* pc_key_of_scan(int scan) {
    for (const PcKey& key : PC_KEYS)
        if (key.plain == extended_key(scan)) return &key;
    return nullptr;
}
