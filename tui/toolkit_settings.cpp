/*
 * Holds the shared settings; a reset restores the struct's default initialisers.
 */
#include "tui/toolkit_settings.h"

ToolkitSettings toolkit_settings;

void reset_toolkit_settings() { toolkit_settings = ToolkitSettings{}; }
