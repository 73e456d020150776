// Arbitrary bytes from the terminal through the key decoder, the way the
// terminal's input loop takes them: whatever arrives, each step takes at
// least one byte once the escape pause has passed, never more than there
// are, and gives a key the game knows, a pointer event or a cursor report
// on a cell, or none.
#include <cstdint>
#include <cstring>

#include "console/terminal_keys.h"
#include "tui/keyboard.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A terminal description with literal sequences beside the generic forms.
const char* terminfo(const char* capability) {
    if (std::strcmp(capability, "kf1") == 0) return "\033OP";
    if (std::strcmp(capability, "kLFT5") == 0) return "\033Ot";
    if (std::strcmp(capability, "khome") == 0) return "\033[1~";
    if (std::strcmp(capability, "kf13") == 0) return "\033[1;2P";
    return nullptr;
}

bool is_key(int key) {
    if (key >= 0 && key <= 255) return true;
    return (key & ~0xFF) == EXTENDED_KEY;
}

bool on_a_cell(const TerminalReport& r) {
    return r.column >= 1 && r.column <= MAX_REPORTED && r.row >= 1 && r.row <= MAX_REPORTED;
}

// A pointer event is a click or the wheel on a cell; a cursor report only a cell.
bool is_sound(KeyDecode r, int key) {
    if (r == KEY_DECODED) return is_key(key);
    TerminalReport report = unpack_report(key);
    if (r == KEY_POINTER) return is_pointer_scan(report.scan) && on_a_cell(report);
    if (r == KEY_CURSOR_REPORT) return report.scan == 0 && on_a_cell(report);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool described = [] {
        add_terminfo_keys(terminfo);
        return true;
    }();
    (void)described;
    int n = static_cast<int>(size);
    int at = 0;
    while (at < n) {
        // First as the bytes come in, the pause not over yet...
        int used = -1, key = -1;
        KeyDecode r = decode_key(data + at, n - at, false, used, key);
        check(used >= 0 && used <= n - at);
        check(r != KEY_NEEDS_MORE || used == 0);
        check(is_sound(r, key));
        if (r == KEY_NEEDS_MORE) {
            // ...then with the pause passed, when something must be taken.
            r = decode_key(data + at, n - at, true, used, key);
            check(r != KEY_NEEDS_MORE);
            check(used >= 1 && used <= n - at);
            check(is_sound(r, key));
        }
        check(used >= 1);
        at += used;
    }
    return 0;
}
