// The keyboard as the console gives it: DOS key codes, an extended key as 0
// followed by its scan code. A pointer event (a click, a tap, the wheel) is
// an extended key of four bytes: 0, its scan code, the column (1..40) and
// the row (1..25) of the cell it points at.
#pragma once

#include <cstdint>

// Ordinary key codes.
inline constexpr int KEY_CTRL_A = 1;
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_CTRL_ENTER = 10;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_CTRL_O = 15;
inline constexpr int KEY_CTRL_V = 22;
inline constexpr int KEY_CTRL_Y = 25;
inline constexpr int KEY_ESC = 27;
inline constexpr int KEY_SPACE = 32;

// Scan codes of extended keys.
inline constexpr int SCAN_F1 = 59;
inline constexpr int SCAN_F3 = 61;
inline constexpr int SCAN_F4 = 62;
inline constexpr int SCAN_F10 = 68;
inline constexpr int SCAN_HOME = 71;
inline constexpr int SCAN_UP = 72;
inline constexpr int SCAN_PGUP = 73;
inline constexpr int SCAN_LEFT = 75;
inline constexpr int SCAN_RIGHT = 77;
inline constexpr int SCAN_END = 79;
inline constexpr int SCAN_DOWN = 80;
inline constexpr int SCAN_PGDN = 81;
inline constexpr int SCAN_INS = 82;
inline constexpr int SCAN_DEL = 83;
inline constexpr int SCAN_SHIFT_F1 = 84;
inline constexpr int SCAN_CTRL_LEFT = 115;
inline constexpr int SCAN_CTRL_RIGHT = 116;
inline constexpr int SCAN_CTRL_END = 117;
inline constexpr int SCAN_CTRL_HOME = 119;

// Scan codes of pointer events; their cell follows them.
inline constexpr int SCAN_CLICK = 240;       // a click or a tap
inline constexpr int SCAN_WHEEL_UP = 241;
inline constexpr int SCAN_WHEEL_DOWN = 242;

constexpr bool is_pointer_scan(int scan) { return scan >= SCAN_CLICK && scan <= SCAN_WHEEL_DOWN; }

bool key_available();       // a keystroke is waiting; never blocks
int read_console_key();     // waits, no echo: one byte as described above
// Sleeps until a keystroke is waiting or ms have passed, showing the screen
// first. key_only: the caller only ends its wait on a key.
void wait_for_key_or(int32_t ms, bool key_only);
// Whose keys count from now on: a player slot 1..4, or 0 for whoever leads
// (tui/backend.h). Only a change reaches the backend.
void heed_keys_from(int player);
