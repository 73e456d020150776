// The table of operations a console backend provides. The program talks to
// the console only through tui/; tui/ talks to the active backend through
// this table, so game code never learns which backend runs.
#pragma once

#include <cstdint>

struct ConsoleBackend {
    void (*start)();
    void (*stop)();
    // Mirror the virtual screen (and the hardware cursor) now.
    void (*present)();
    // The text mode changed: the next present repaints everything.
    void (*mode_changed)();
    // True while a key byte is waiting; never blocks.
    bool (*key_waiting)();
    // The next key byte, waiting for one if needed: an ordinary key gives its
    // CP437 code, an extended key 0 and then its scan code.
    int (*next_key_byte)();
    // Sleep until a key byte is waiting or ms have passed. key_only says the
    // caller will wait on until a key comes, whatever the time.
    void (*wait_input)(int32_t ms, bool key_only);
    void (*sleep_ms)(int32_t ms);
    int64_t (*now_ms)();        // monotonic, since the backend started
    int32_t (*time_of_day)();   // calendar seconds
    void (*tone)(int hz);
    void (*silence)();
    // A warning sound begins: where no tone can be heard (no sound device),
    // the terminal's bell rings instead.
    void (*warning_bell)();
    // The game heeds keys only from this player slot (1..4) now, or, 0, from
    // whoever leads (menus, dialogs, the editor, a computer's turn). A console
    // with one keyboard has nothing to do with it; one shared by several
    // people passes on only the keys of those allowed. May be left empty.
    void (*keys_from)(int player);
};

// The backend in use. Until a program installs one (the terminal, the
// headless console), a do-nothing stand-in answers every key with Esc.
extern const ConsoleBackend* console_backend;

// Takes a copy of the table; entries left empty get do-nothing stand-ins.
void use_backend(const ConsoleBackend* backend);
