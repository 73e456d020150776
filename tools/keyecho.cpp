// Runs the terminal console and writes the DOS codes of every key it gets,
// one key per line ("0 59" for F1, "13" for Enter, "0 240 5 7" for a click
// on the cell at column 5 of row 7), to the file named first
// on the command line and to its screen. Ctrl-C ends it, as it ends the game;
// a second argument names a key code that ends it normally instead. Built
// for the browser it runs on the browser's console and writes the screen
// only.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "console/browser.h"
#define KEYECHO_BACKEND BROWSER_BACKEND
#else
#include "console/terminal.h"
#define KEYECHO_BACKEND TERMINAL_BACKEND
#endif
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"

namespace {

constexpr int LOG_TOP = 5;
constexpr int LOG_ROWS = SCREEN_ROWS - LOG_TOP + 1;

// A sample of what the wide cells must draw: blocks, shades, frames, colours.
void draw_sample() {
    set_foreground(15);
    set_background(1);
    move_cursor(1, 1);
    print_text("%-40s", "keyecho: näppäimiä, Ctrl-C lopettaa"_cp);
    set_background(0);
    const int colours[] = {6, 4, 2, 14};
    move_cursor(1, 2);
    for (int c : colours) {
        set_foreground(c);
        put_char(219);
        put_char(178);
        put_char(177);
        put_char(176);
    }
    set_foreground(7);
    print_text(" %s", "┌─┐ ╔═╗ ╞╪╡"_cp);
    set_foreground(14);
    set_background(3);
    move_cursor(1, 3);
    print_text("%s", "Valittu");
    set_attribute(0x07);
}

void show_key(const char* text, int count) {
    int row = LOG_TOP + (count % LOG_ROWS);
    set_viewport(1, row, 40, row);
    clear_viewport();
    print_text("%4d: %s", count + 1, text);
    set_viewport(1, 1, 40, SCREEN_ROWS);
}

}  // namespace

int main(int argc, char** argv) {
    FILE* log = argc > 1 ? std::fopen(argv[1], "a") : nullptr;
    int stop_code = argc > 2 ? std::atoi(argv[2]) : -1;
    use_backend(&KEYECHO_BACKEND);
    console_backend->start();
    set_text_mode(MODE_40);
    set_cursor_shape(cursor_shape() | CURSOR_OFF_BIT);
    draw_sample();
    for (int count = 0;; ++count) {
        int code = read_console_key();
        char text[16];
        int scan = code == 0 ? read_console_key() : -1;
        if (is_pointer_scan(scan)) {
            int column = read_console_key();
            std::snprintf(text, sizeof text, "0 %d %d %d", scan, column, read_console_key());
        } else if (code == 0) {
            std::snprintf(text, sizeof text, "0 %d", scan);
        } else {
            std::snprintf(text, sizeof text, "%d", code);
        }
        if (log) {
            std::fprintf(log, "%s\n", text);
            std::fflush(log);
        }
        if (code == stop_code) break;
        show_key(text, count);
    }
    console_backend->stop();
    if (log) std::fclose(log);
    return 0;
}
