// What a terminal sends for a key, turned into the DOS key codes the game
// reads. This is the one place where escape sequences are understood.
#pragma once

// A decoded key: 0..255 an ordinary key, EXTENDED_KEY | scan an extended one.
#include "tui/pc_keys.h"

enum KeyDecode {
    KEY_DECODED,   // key holds the key
    KEY_IGNORED,   // a sequence that is no key of ours (focus report, unknown key)
    KEY_NEEDS_MORE, // the bytes so far may be the start of a longer sequence
    KEY_POINTER,   // key holds a TerminalReport: a click or the wheel
    KEY_CURSOR_REPORT  // key holds a TerminalReport: where the cursor is
};

// What the terminal reported besides keys, packed into the key of a
// KEY_POINTER or KEY_CURSOR_REPORT: a pointer event's scan code (SCAN_CLICK,
// SCAN_WHEEL_UP, SCAN_WHEEL_DOWN; 0 for the cursor) and the terminal's cell,
// 1-based, each at most MAX_REPORTED.
struct TerminalReport {
    int scan, column, row;
};
inline constexpr int MAX_REPORTED = 2047;
int pack_report(const TerminalReport& report);
TerminalReport unpack_report(int key);

// Forgets every literal sequence.
void clear_key_sequences();
// A literal sequence of the terminal in use, tried before the generic forms.
void add_key_sequence(const char* bytes, int key);
// Adds the sequences of the terminal's description: lookup gives the string
// of a terminfo key capability (kf1, kLFT5, ...) or nullptr.
void add_terminfo_keys(const char* (*lookup)(const char* capability));

// Decodes the key at the front of bytes[0..n). used: bytes consumed (at least
// one unless more are needed). complete: nothing more is coming soon (the
// escape pause has passed), so a prefix stands as it is: a lone Esc.
KeyDecode decode_key(const unsigned char* bytes, int n, bool complete, int& used, int& key);

// The CP437 code of a Unicode character, or -1 when it has none.
int cp437_from_unicode(char32_t cp);
