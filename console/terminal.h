// The terminal console: the virtual screen mirrored to a real terminal.
#pragma once

#include <string>

#include "tui/backend.h"

extern const ConsoleBackend TERMINAL_BACKEND;

// Whether the game asks the terminal for mouse reports (where it has them):
// on unless the player wants the terminal's own selection (--no-mouse).
// Read when the terminal starts.
void terminal_use_mouse(bool on);

// A wait for input (wait_input) also ends when fd has something to read or
// has closed: a network client then waits on its socket and the keyboard
// together, with no timed wake-ups. -1: none.
void terminal_watch_fd(int fd);

// A line (UTF-8) shown below the game's screen where the terminal has a row
// to spare, never over the game; "" for none.
void terminal_set_status(const std::string& text);
