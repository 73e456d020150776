/*
 * Reads terminfo through ncurses, folding its different failure values into one per type; lookups
 * find nothing until a load succeeds.
 */
#include "console/terminfo.h"

#include <curses.h>
#include <term.h>

namespace {
bool loaded = false;
}

bool terminfo_load() {
    // Given a place for the error, setupterm returns ERR instead of ending the program.
    int error = 0;
    // fd 1 only tells ncurses where the terminal is; nothing is written.
    loaded = setupterm(nullptr, 1, &error) == OK;
    return loaded;
}

const char* terminfo_string(const char* name) {
    if (!loaded) return nullptr;
    char* s = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability.
    if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == 0) return nullptr;
    return s;
}

int terminfo_number(const char* name) {
    if (!loaded) return -1;
    int n = tigetnum(name);
    return n < 0 ? -1 : n;
}

// tigetflag gives -1 for a name that is no flag, hence the > 0.
bool terminfo_flag(const char* name) { return loaded && tigetflag(name) > 0; }
