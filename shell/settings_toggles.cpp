#include "shell/settings_toggles.h"

#include "board/board.h"
#include "shell/item_marks.h"
#include "tui/menus.h"

void write_settings_marks() {
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_SOUND_ROW, SETTINGS_MARK_INDEX, game.sound_on);
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_HELP_ROW, SETTINGS_MARK_INDEX, game.help_messages_on);
}

void toggle_sound() {
    game.sound_on = !game.sound_on;
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_SOUND_ROW, SETTINGS_MARK_INDEX, game.sound_on);
}

void toggle_help_messages() {
    game.help_messages_on = !game.help_messages_on;
    set_item_mark(MENU_SETTINGS, 1, SETTINGS_HELP_ROW, SETTINGS_MARK_INDEX, game.help_messages_on);
}
