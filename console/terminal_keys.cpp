#include "console/terminal_keys.h"

#include <cstring>
#include <string>
#include <vector>

#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/pc_keys.h"
#include "tui/utf8.h"

namespace {

constexpr unsigned char ESC = 27;
constexpr int MAX_SEQUENCE = 32;  // longer than any key; a runaway is dropped
// Above every parameter a key has (a Unicode character at most); a longer
// number stays here rather than overflowing.
constexpr int MAX_PARAMETER = 9999999;

struct KeySequence {
    std::string bytes;
    int key;
};

std::vector<KeySequence> key_sequences;

constexpr int ext(int scan) { return EXTENDED_KEY | scan; }

// A modifier parameter of the xterm forms is 1 + (1 Shift, 2 Alt, 4 Ctrl).
int with_modifiers(int scan, int modifier_parameter) {
    int mods = modifier_parameter > 1 ? modifier_parameter - 1 : 0;
    const PcKey* key = pc_key_of_scan(scan);
    return key ? pc_key_code(*key, mods & 1, mods & 4, mods & 2) : ext(scan);
}

// Final byte of CSI / SS3 -> scan code.
struct FinalKey {
    char final;
    int scan;
};

constexpr FinalKey CSI_FINALS[] = {
    {'A', SCAN_UP}, {'B', SCAN_DOWN}, {'C', SCAN_RIGHT}, {'D', SCAN_LEFT}, {'H', SCAN_HOME},
    {'F', SCAN_END}, {'P', SCAN_F1},  {'Q', SCAN_F2},    {'R', SCAN_F3},   {'S', SCAN_F4},
};

// ESC [ n ~ (and rxvt's ^ $ @ endings).
struct TildeKey {
    int number;
    int scan;
};

constexpr TildeKey TILDE_KEYS[] = {
    {1, SCAN_HOME},  {2, SCAN_INS},   {3, SCAN_DEL},   {4, SCAN_END},      {5, SCAN_PGUP},
    {6, SCAN_PGDN},  {7, SCAN_HOME},  {8, SCAN_END},   {11, SCAN_F1},      {12, SCAN_F2},
    {13, SCAN_F3},   {14, SCAN_F4},   {15, SCAN_F5},   {17, 64},           {18, 65},
    {19, 66},        {20, 67},        {21, SCAN_F10},  {23, SCAN_F11},     {24, SCAN_F12},
};
constexpr int TILDE_F13 = 25;  // F13 is how many terminals send Shift-F1

// The keypad in application mode: ESC O and a letter.
struct KeypadKey {
    char final;
    int key;
};

constexpr KeypadKey SS3_KEYS[] = {
    {'M', KEY_ENTER}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'X', '='},       {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'},       {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// rxvt: ESC O a..d are the Ctrl-arrows, ESC [ a..d the Shift-arrows.
constexpr FinalKey RXVT_ARROWS[] = {
    {'a', SCAN_UP}, {'b', SCAN_DOWN}, {'c', SCAN_RIGHT}, {'d', SCAN_LEFT},
};

// terminfo capabilities of the keys we tell apart, and what they are.
struct CapabilityKey {
    const char* capability;
    int key;
};

constexpr CapabilityKey TERMINFO_KEYS[] = {
    {"kf1", ext(SCAN_F1)},         {"kf2", ext(SCAN_F2)},          {"kf3", ext(SCAN_F3)},
    {"kf4", ext(SCAN_F4)},         {"kf5", ext(SCAN_F5)},          {"kf6", ext(64)},
    {"kf7", ext(65)},              {"kf8", ext(66)},               {"kf9", ext(67)},
    {"kf10", ext(SCAN_F10)},       {"kf11", ext(SCAN_F11)},        {"kf12", ext(SCAN_F12)},
    {"kf13", ext(SCAN_SHIFT_F1)},  {"kcuu1", ext(SCAN_UP)},        {"kcud1", ext(SCAN_DOWN)},
    {"kcub1", ext(SCAN_LEFT)},     {"kcuf1", ext(SCAN_RIGHT)},     {"khome", ext(SCAN_HOME)},
    {"kend", ext(SCAN_END)},       {"kpp", ext(SCAN_PGUP)},        {"knp", ext(SCAN_PGDN)},
    {"kich1", ext(SCAN_INS)},      {"kdch1", ext(SCAN_DEL)},       {"kcbt", ext(SCAN_SHIFT_TAB)},
    {"kLFT5", ext(SCAN_CTRL_LEFT)}, {"kRIT5", ext(SCAN_CTRL_RIGHT)}, {"kHOM5", ext(SCAN_CTRL_HOME)},
    {"kEND5", ext(SCAN_CTRL_END)}, {"kent", KEY_ENTER},
};

// The Linux console's function keys, whose final '[' no generic form covers.
constexpr CapabilityKey LINUX_KEYS[] = {
    {"\033[[A", ext(SCAN_F1)}, {"\033[[B", ext(SCAN_F2)}, {"\033[[C", ext(SCAN_F3)},
    {"\033[[D", ext(SCAN_F4)}, {"\033[[E", ext(SCAN_F5)},
};

// A key that the terminal reports by its character (kitty's CSI u, xterm's
// modifyOtherKeys ESC [ 27 ; m ; c ~).
int key_from_codepoint(int cp, int modifier_parameter) {
    int mods = modifier_parameter > 1 ? modifier_parameter - 1 : 0;
    bool ctrl = mods & 4;
    switch (cp) {
    case 13: case 57414: return ctrl ? KEY_CTRL_ENTER : KEY_ENTER;  // 57414: keypad Enter
    case 9: return (mods & 1) ? ext(SCAN_SHIFT_TAB) : KEY_TAB;
    case 8: case 127: return KEY_BACKSPACE;
    case 27: return KEY_ESC;
    default: break;
    }
    if (ctrl && ((cp >= 'a' && cp <= 'z') || (cp >= '@' && cp <= '_'))) return cp & 0x1F;
    if (cp >= 57399 && cp <= 57408) return '0' + (cp - 57399);  // keypad digits
    if (cp == 57376) return ext(SCAN_SHIFT_F1);                 // F13
    return cp437_from_unicode(static_cast<char32_t>(cp));
}

struct Csi {
    char prefix = 0;  // a private marker: < = > ?
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    char final = 0;
};

// Parses ESC [ ... at the front. Returns the length, 0 when incomplete, -1
// when the bytes are no CSI sequence.
int parse_csi(const unsigned char* b, int n, Csi& csi) {
    int i = 2;
    if (i < n && b[i] >= '<' && b[i] <= '?') csi.prefix = static_cast<char>(b[i++]);
    bool in_sub = false;
    bool have_digit = false;
    for (; i < n; ++i) {
        unsigned char c = b[i];
        if (c >= '0' && c <= '9') {
            if (!in_sub && csi.count < 4) {
                int& p = csi.params[csi.count];
                p = p > (MAX_PARAMETER - (c - '0')) / 10 ? MAX_PARAMETER : p * 10 + (c - '0');
            }
            have_digit = true;
        } else if (c == ';') {
            if (csi.count < 4) ++csi.count;
            in_sub = false;
            have_digit = false;
        } else if (c == ':') {
            in_sub = true;  // kitty's sub-fields: the first one is what we need
        } else if (c >= 0x20 && c <= 0x2F) {
            continue;  // intermediates
        } else if (c >= 0x40 && c <= 0x7E) {
            if (have_digit || csi.count > 0 || csi.params[0] != 0) ++csi.count;
            if (csi.count > 4) csi.count = 4;
            csi.final = static_cast<char>(c);
            return i + 1;
        } else {
            return -1;
        }
        if (i >= MAX_SEQUENCE) return -1;
    }
    return 0;
}

// xterm's buttons: the low two bits (3 a release in the old form), 4, 8
// and 16 the modifiers, 32 a motion, 64 the wheel.
constexpr int BUTTON_MODIFIERS = 4 | 8 | 16;
constexpr int BUTTON_MOTION = 32;
constexpr int BUTTON_WHEEL = 64;

// A mouse report: a press of the first button is a click, the wheel turns
// up or down; releases, motions, other buttons and cells outside 1..
// MAX_REPORTED are no events of ours (-1).
int pointer_of(int button, bool press, int column, int row) {
    if (!press || column < 1 || row < 1 || column > MAX_REPORTED || row > MAX_REPORTED) return -1;
    int scan = -1;
    switch (button & ~BUTTON_MODIFIERS) {
    case 0: scan = SCAN_CLICK; break;
    case BUTTON_WHEEL: scan = SCAN_WHEEL_UP; break;
    case BUTTON_WHEEL + 1: scan = SCAN_WHEEL_DOWN; break;
    default: return -1;  // another button, a motion, the wheel sideways
    }
    return pack_report({scan, column, row});
}

// xterm's SGR form ESC [ < button ; column ; row M (a press) or m (a release).
int sgr_pointer(const Csi& c) {
    if (c.count != 3 || (c.final != 'M' && c.final != 'm')) return -1;
    return pointer_of(c.params[0], c.final == 'M', c.params[1], c.params[2]);
}

// ESC [ row ; column R. Row 1 is left out: ESC [ 1 ; m R is also F3 with
// modifiers, and the cursor is never asked for there.
int cursor_report(const Csi& c) {
    if (c.prefix != 0 || c.final != 'R' || c.count != 2 || c.params[0] < 2) return -1;
    if (c.params[0] > MAX_REPORTED || c.params[1] < 1 || c.params[1] > MAX_REPORTED) return -1;
    return pack_report({0, c.params[1], c.params[0]});
}

// The old form ESC [ M and three bytes, each the value + 32, which a
// terminal sends that does not know the SGR form. Returns the length, 0
// when incomplete; once the pause has passed, a cut report is dropped whole.
int parse_old_pointer(const unsigned char* b, int n, bool complete, int& report) {
    report = -1;
    if (n < 6) return complete ? n : 0;
    int button = b[3] - 32;
    report = button < 0 ? -1 : pointer_of(button, (button & 3) != 3 && !(button & BUTTON_MOTION), b[4] - 32, b[5] - 32);
    return 6;
}

int csi_key(const Csi& c) {
    if (c.prefix != 0) return -1;  // replies to queries, never keys
    int p0 = c.count > 0 ? c.params[0] : 0;
    int p1 = c.count > 1 ? c.params[1] : 1;
    switch (c.final) {
    case 'u': return c.count > 0 ? key_from_codepoint(p0, p1) : -1;
    case 'Z': return ext(SCAN_SHIFT_TAB);
    case '~': case '^': case '$': case '@': {
        if (p0 == 27 && c.count >= 3) return key_from_codepoint(c.params[2], p1);
        if (p0 == TILDE_F13) return ext(SCAN_SHIFT_F1);
        int mod = p1;
        if (c.final == '^') mod = 5;
        if (c.final == '$') mod = 2;
        if (c.final == '@') mod = 6;
        for (const TildeKey& t : TILDE_KEYS)
            if (t.number == p0) return with_modifiers(t.scan, mod);
        return -1;
    }
    default: break;
    }
    for (const FinalKey& f : CSI_FINALS)
        if (f.final == c.final) {
            // ESC [ row ; col R is a cursor report, not F3.
            if (c.final == 'R' && c.count >= 2 && p0 != 1) return -1;
            return with_modifiers(f.scan, p1);
        }
    for (const FinalKey& f : RXVT_ARROWS)
        if (f.final == c.final) return ext(f.scan);
    return -1;  // focus reports, mouse, keys we do not use
}

// ESC O [modifier] final. Returns the length, 0 when incomplete, -1 when
// it is no such sequence.
int parse_ss3(const unsigned char* b, int n, int& key) {
    int i = 2;
    int mod = 1;
    if (i < n && b[i] >= '0' && b[i] <= '9') mod = b[i++] - '0';
    if (i >= n) return 0;
    unsigned char f = b[i];
    if (f < 0x40 || f > 0x7E) return -1;
    key = -1;
    for (const FinalKey& k : CSI_FINALS)
        if (k.final == f) key = with_modifiers(k.scan, mod);
    for (const FinalKey& k : RXVT_ARROWS)
        if (k.final == f) key = with_modifiers(k.scan, 5);
    for (const KeypadKey& k : SS3_KEYS)
        if (k.final == f) key = k.key;
    return i + 1;
}

// The longest literal sequence at the front. 0: none, -1: bytes may become one.
int match_literal(const unsigned char* b, int n, bool complete, int& key) {
    int best = 0;
    bool longer_possible = false;
    for (const KeySequence& s : key_sequences) {
        int len = static_cast<int>(s.bytes.size());
        if (len <= n) {
            if (len > best && std::memcmp(b, s.bytes.data(), len) == 0) {
                best = len;
                key = s.key;
            }
        } else if (std::memcmp(b, s.bytes.data(), n) == 0) {
            longer_possible = true;
        }
    }
    if (longer_possible && !complete) return -1;
    return best;
}

KeyDecode decode_text(const unsigned char* b, int n, bool complete, int& used, int& key) {
    used = 1;
    if (b[0] == 127) { key = KEY_BACKSPACE; return KEY_DECODED; }
    Utf8Step step = utf8_next(b, static_cast<size_t>(n));
    if (step.status == UTF8_CUT && !complete) {
        used = 0;
        return KEY_NEEDS_MORE;
    }
    // What is not UTF-8 is taken byte by byte as Latin-1.
    if (step.status == UTF8_CHARACTER) used = static_cast<int>(step.length);
    key = cp437_from_unicode(step.character);
    return key < 0 ? KEY_IGNORED : KEY_DECODED;
}

}  // namespace

int cp437_from_unicode(char32_t cp) { return cp437::code_of(cp); }

// Eight bits of scan code and eleven of each cell number: a positive int.
int pack_report(const TerminalReport& r) { return r.scan << 22 | r.column << 11 | r.row; }

TerminalReport unpack_report(int key) { return {key >> 22, (key >> 11) & MAX_REPORTED, key & MAX_REPORTED}; }

void clear_key_sequences() { key_sequences.clear(); }

void add_key_sequence(const char* bytes, int key) {
    // Single bytes (kbs, a kcub1 of ^H) are ordinary keys already.
    if (bytes == nullptr || static_cast<unsigned char>(bytes[0]) != ESC || bytes[1] == 0) return;
    key_sequences.push_back({bytes, key});
}

void add_terminfo_keys(const char* (*lookup)(const char*)) {
    for (const CapabilityKey& k : TERMINFO_KEYS) add_key_sequence(lookup(k.capability), k.key);
    for (const CapabilityKey& k : LINUX_KEYS) add_key_sequence(k.capability, k.key);
}

KeyDecode decode_key(const unsigned char* b, int n, bool complete, int& used, int& key) {
    used = 0;
    key = -1;
    if (n <= 0) return KEY_NEEDS_MORE;
    if (b[0] != ESC) return decode_text(b, n, complete, used, key);

    int literal = match_literal(b, n, complete, key);
    if (literal < 0) return KEY_NEEDS_MORE;
    if (literal > 0) {
        used = literal;
        return KEY_DECODED;
    }
    int length = 0;
    KeyDecode found = KEY_DECODED;
    if (n >= 3 && b[1] == '[' && b[2] == 'M') {
        length = parse_old_pointer(b, n, complete, key);
        found = KEY_POINTER;
    } else if (n >= 2 && b[1] == '[') {
        Csi csi;
        length = parse_csi(b, n, csi);
        if (length > 0 && csi.prefix == '<') {
            key = sgr_pointer(csi);
            found = KEY_POINTER;
        } else if (length > 0 && (key = cursor_report(csi)) >= 0) {
            found = KEY_CURSOR_REPORT;
        } else if (length > 0) {
            key = csi_key(csi);
        }
    } else if (n >= 2 && b[1] == 'O') {
        length = parse_ss3(b, n, key);
    } else if (n >= 2) {
        length = -1;  // Esc and then an ordinary key
    }
    if (length == 0 && !complete) return KEY_NEEDS_MORE;
    if (length <= 0) {
        // A lone Esc: what followed it is read as keys of their own.
        used = 1;
        key = KEY_ESC;
        return KEY_DECODED;
    }
    used = length;
    return key < 0 ? KEY_IGNORED : found;
}
