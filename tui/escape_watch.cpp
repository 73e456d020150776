#include "tui/escape_watch.h"

#include "tui/backend.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"

namespace {

struct EscapeWatch {
    bool on = false;
    bool kept = false;
    bool leaving = false;
};

EscapeWatch watch;

// A delay of the turn looks for an Esc this often. It sleeps in slices
// rather than waiting for a key, so that each backend keeps its own pace
// of sleeps (the browser adds short ones up).
constexpr int32_t ESCAPE_LOOK_MS = 20;

}  // namespace

void watch_escape(bool on) {
    watch.on = on;
    if (!on) watch.kept = false;
}

bool escape_watched() { return watch.on; }

bool keep_escape(int byte) {
    if (!watch.on || byte != KEY_ESC) return false;
    watch.kept = true;
    return true;
}

bool escape_kept() { return watch.on && watch.kept; }

bool answer_escape() {
    if (!watch.on || watch.leaving) return false;
    flush_keyboard();
    if (!watch.kept) return false;
    watch.kept = false;
    if (confirm_back_to_menus()) watch.leaving = true;
    return true;
}

bool leaving_game() { return watch.on && watch.leaving; }

void watched_delay(int32_t ms) {
    int64_t end = console_backend->now_ms() + (ms > 0 ? ms : 0);
    for (;;) {
        // The question's window is gone: the screen shows the turn again.
        if (answer_escape()) console_backend->present();
        if (watch.leaving) return;
        int64_t left = end - console_backend->now_ms();
        if (left <= 0) return;
        console_backend->sleep_ms(static_cast<int32_t>(left < ESCAPE_LOOK_MS ? left : ESCAPE_LOOK_MS));
    }
}

void reset_escape_watch() { watch = EscapeWatch{}; }
