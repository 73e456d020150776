#include "tui/backend.h"

#include "tui/keyboard.h"

namespace {

// Stand-ins until a program installs its backend: nothing is shown or
// heard, the clock stands still, and every key asked for is Esc, so a run
// that forgot its backend leaves instead of waiting forever.
void do_nothing() {}
bool no_key_waiting() { return false; }
int esc_key() { return KEY_ESC; }
void no_wait(int32_t, bool) {}
void no_sleep(int32_t) {}
int64_t clock_stopped() { return 0; }
int32_t midnight() { return 0; }
void no_tone(int) {}
void anyone(int) {}

const ConsoleBackend NO_BACKEND = {
    .start = do_nothing,
    .stop = do_nothing,
    .present = do_nothing,
    .mode_changed = do_nothing,
    .key_waiting = no_key_waiting,
    .next_key_byte = esc_key,
    .wait_input = no_wait,
    .sleep_ms = no_sleep,
    .now_ms = clock_stopped,
    .time_of_day = midnight,
    .tone = no_tone,
    .silence = do_nothing,
    .warning_bell = do_nothing,
    .keys_from = anyone,
};

ConsoleBackend active = NO_BACKEND;

}  // namespace

const ConsoleBackend* console_backend = &NO_BACKEND;

void use_backend(const ConsoleBackend* backend) {
    active = *backend;
    if (!active.keys_from) active.keys_from = anyone;
    console_backend = &active;
}
