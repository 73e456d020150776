// The terminal console: the virtual screen mirrored to a real terminal.
#pragma once

#include "tui/backend.h"

extern const ConsoleBackend TERMINAL_BACKEND;

// Whether the game asks the terminal for mouse reports (where it has them):
// on unless the player wants the terminal's own selection (--no-mouse).
// Read when the terminal starts.
void terminal_use_mouse(bool on);
