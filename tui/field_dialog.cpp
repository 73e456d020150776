/*
 * Runs one dialog from opening to closing, with edit_field holding control in between. Esc leaves
 * text as it was, since edit_field writes it back only on Enter.
 */
#include "tui/field_dialog.h"

#include "tui/console.h"
#include "tui/translation.h"
#include "tui/windows.h"

int run_field_dialog(const FieldDialog& dialog, char* text) {
    Window window;
    open_framed_window(dialog.left, dialog.top, dialog.right, dialog.bottom, window,
                       dialog.title ? tr(dialog.title) : "", DIALOG_BACKGROUND);
    set_foreground(0);
    set_background(DIALOG_BACKGROUND);
    move_cursor(2, 2);
    print_text("%s", tr(dialog.label));
    set_foreground(15);
    int result = edit_field(dialog.field_column, 2, text, dialog.width, *dialog.set);
    close_window(window);
    return result;
}
