// The number fields of the settings dialogs.
#pragma once

#include <cstdint>

#include "tui/field_dialog.h"

// A number field's text: leading blanks skipped, the digits up to the
// first blank, 0 when there are none.
int decimal_value(const char* text);

// Edits a setting of 0 to 999 in decimal; on Esc the setting stays.
int edit_number_setting(const FieldDialog& dialog, int16_t& setting);
