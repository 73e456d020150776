/*
 * Carries a number from a setting into a field's text and back, storing it only when the dialog is
 * accepted.
 */
#include "shell/settings_dialog.h"

#include <cstdio>


int decimal_value(const char* text) {
    while (*text == ' ') ++text;
    int value = 0;
    // " 42 7" gives 42: 0 * 10 + 4, then 4 * 10 + 2, and the blank ends the loop.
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
