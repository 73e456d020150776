/*
 * Flips two on/off values in the shared toolkit_settings and brings the item texts of the settings
 * pull-down in line with them. Each toggle rewrites just its own mark after the flip, while
 * write_settings_marks redraws both.
 */
#include "shell/settings_toggles.h"

#include "board/board.h"
#include "shell/item_marks.h"
#include "tui/menus.h"
#include "tui/toolkit_settings.h"

void write_settings_marks() {
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_SOUND_ROW, SETTINGS_MARK_INDEX, toolkit_settings.sound_on);
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_HELP_ROW, SETTINGS_MARK_INDEX, toolkit_settings.help_messages_on);
}

void toggle_sound() {
    toolkit_settings.sound_on = !toolkit_settings.sound_on;
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_SOUND_ROW, SETTINGS_MARK_INDEX, toolkit_settings.sound_on);
}

void toggle_help_messages() {
    toolkit_settings.help_messages_on = !toolkit_settings.help_messages_on;
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_HELP_ROW, SETTINGS_MARK_INDEX, toolkit_settings.help_messages_on);
}
