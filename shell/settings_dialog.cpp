#include "shell/settings_dialog.h"

#include <cstdio>

#include "tui/console.h"
#include "tui/windows.h"

int run_field_dialog(const FieldDialog& dialog, char* text) {
    Window window;
    open_framed_window(dialog.left, dialog.top, dialog.right, dialog.bottom, window, "",
                       DIALOG_BACKGROUND);
    set_foreground(0);
    set_background(DIALOG_BACKGROUND);
    move_cursor(2, 2);
    print_text("%s", dialog.label);
    set_foreground(15);
    int result = edit_field(dialog.field_column, 2, text, dialog.width, *dialog.set);
    close_window(window);
    return result;
}

int decimal_value(const char* text) {
    while (*text == ' ') ++text;
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
    return value;
}

int edit_number_setting(const FieldDialog& dialog, int16_t& setting) {
    // A value the field cannot show starts the field empty.
    char text[8] = "";
    if (setting >= 0 && setting <= 999) std::snprintf(text, sizeof text, "%d", setting);
    if (!run_field_dialog(dialog, text)) return 0;
    setting = static_cast<int16_t>(decimal_value(text));
    return 1;
}
