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

void answer_escape() {
    if (!watch.on || watch.leaving) return;
    flush_keyboard();
    if (!watch.kept) return;
    watch.kept = false;
    if (confirm_back_to_menus()) watch.leaving = true;
}

bool leaving_game() { return watch.on && watch.leaving; }

void watched_delay(int32_t ms) {
    int64_t end = console_backend->now_ms() + (ms > 0 ? ms : 0);
    for (;;) {
        answer_escape();
        if (watch.leaving) return;
        int64_t left = end - console_backend->now_ms();
        if (left <= 0) return;
        console_backend->present();
        // Wakes for a key, so an Esc is answered at once.
        console_backend->wait_input(static_cast<int32_t>(left), false);
    }
}

void reset_escape_watch() { watch = EscapeWatch{}; }
