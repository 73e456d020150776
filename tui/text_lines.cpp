/*
 * Prints newline-separated text, placing the cursor afresh for each line.
 */
#include "tui/text_lines.h"

#include <cstring>

#include "tui/console.h"

void print_lines(int x, int y, const char* text) {
    for (;;) {
        int length = static_cast<int>(std::strcspn(text, "\n"));
        move_cursor(x, y++);
        print_text("%.*s", length, text);
        if (text[length] == 0) return;
        // Steps past the newline; a trailing one still gives a last, empty line.
        text += length + 1;
    }
}
