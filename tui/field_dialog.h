// The small one-field dialogs: a framed grey window with a black label at
// (2, 2) and a white input field on the same row.
#pragma once

#include "tui/key_input.h"

struct FieldDialog {
    int left, top, right, bottom;
    const char* label;  // marked N_(), translated where shown
    int field_column, width;
    const CharSet* set;
    const char* title;  // on the top border; none when null
};

// Opens the window, edits text (storage of width + 1 bytes) and closes it
// again; 1 on Enter, 0 on Esc, as edit_field.
int run_field_dialog(const FieldDialog& dialog, char* text);
