// The terminal console: the virtual screen mirrored to a real terminal.
#pragma once

#include "tui/backend.h"

extern const ConsoleBackend TERMINAL_BACKEND;
