// The user's settings that the toolkit itself obeys. The game sets them
// (the settings menu, the computer's trace); the toolkit only reads them,
// apart from the trace that the quit question can switch on.
#pragma once

#include <cstdint>

struct ToolkitSettings {
    int16_t sound_on = 1;
    int16_t help_messages_on = 1;
    int16_t computer_trace = 0;
    // Nobody sees the screen (a headless test run): delays, flashes and
    // printed text are skipped. Nothing the game decides reads them.
    int16_t unwatched = 0;
};

extern ToolkitSettings toolkit_settings;

void reset_toolkit_settings();
