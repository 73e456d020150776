// The small one-field dialogs of the settings: a framed grey window with a
// black label at (2, 2) and a white input field on the same row.
#pragma once

#include <cstdint>

#include "tui/key_input.h"

struct FieldDialog {
    int left, top, right, bottom;
    const char* label;
    int field_column, width;
    const CharSet* set;
};

// Opens the window, edits text (storage of width + 1 bytes) and closes it
// again; 1 on Enter, 0 on Esc, as edit_field.
int run_field_dialog(const FieldDialog& dialog, char* text);

// A number field's text: leading blanks skipped, the digits up to the
// first blank, 0 when there are none.
int decimal_value(const char* text);

// Edits a setting of 0 to 999 in decimal; on Esc the setting stays.
int edit_number_setting(const FieldDialog& dialog, int16_t& setting);
