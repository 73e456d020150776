// The two switches of the settings pull-down: sound effects and help
// messages, each shown by a mark in its item text.
#pragma once

// Where the marks stand in the items of MENU_SETTINGS.
inline constexpr int SETTINGS_SOUND_ROW = 4;
inline constexpr int SETTINGS_HELP_ROW = 5;
inline constexpr int SETTINGS_MARK_INDEX = 16;

// Flip the setting and write its mark.
void toggle_sound();
void toggle_help_messages();
// Both marks from the current settings; the pull-down writes them before
// it opens.
void write_settings_marks();
