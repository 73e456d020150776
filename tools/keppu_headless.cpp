// Runs the whole program on the headless console from a key script and
// prints the screen when the script has run out.
//
//   keppu_headless [--seed N] [--language CODE] [--colours] KEY...
//
// The texts are Finnish unless --language names another (as the program's
// own option does; the environment is not read, so a run repeats anywhere).
//
// With --colours the screen's rows are followed by the foreground colour of
// every cell, one hex digit each, a row a line, and then likewise the
// background colours.
//
// A KEY is a name (Enter, Esc, Space, Tab, Backspace, F1, F3, F4, F10,
// Home, End, PgUp, PgDn, Ins, Del, Up, Down, Left, Right, Shift-F1,
// Ctrl-Left, Ctrl-Right, Ctrl-Home, Ctrl-End, Ctrl-Enter, Ctrl-A, Ctrl-O,
// Ctrl-V, Ctrl-Y), "wait:MS" for a pause, a pointer event at a screen cell
// ("click:X,Y", "wheelup:X,Y", "wheeldown:X,Y"; X 1..40, Y 1..25), "screen"
// to print the screen as it stands at that point of the script (and go on),
// or any other text typed as is.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "shell/language_choice.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/utf8.h"

namespace {

struct NamedKey {
    const char* name;
    int key;
};

const NamedKey NAMED_KEYS[] = {
    {"Enter", KEY_ENTER},        {"Esc", KEY_ESC},
    {"Space", KEY_SPACE},        {"Tab", KEY_TAB},
    {"Backspace", KEY_BACKSPACE}, {"Ctrl-Enter", KEY_CTRL_ENTER},
    {"Ctrl-A", KEY_CTRL_A},      {"Ctrl-O", KEY_CTRL_O},
    {"Ctrl-V", KEY_CTRL_V},      {"Ctrl-Y", KEY_CTRL_Y},
    {"F1", ext(SCAN_F1)},        {"F3", ext(SCAN_F3)},
    {"F4", ext(SCAN_F4)},        {"F10", ext(SCAN_F10)},
    {"Home", ext(SCAN_HOME)},    {"End", ext(SCAN_END)},
    {"PgUp", ext(SCAN_PGUP)},    {"PgDn", ext(SCAN_PGDN)},
    {"Ins", ext(SCAN_INS)},      {"Del", ext(SCAN_DEL)},
    {"Up", ext(SCAN_UP)},        {"Down", ext(SCAN_DOWN)},
    {"Left", ext(SCAN_LEFT)},    {"Right", ext(SCAN_RIGHT)},
    {"Shift-F1", ext(SCAN_SHIFT_F1)}, {"Ctrl-Left", ext(SCAN_CTRL_LEFT)},
    {"Ctrl-Right", ext(SCAN_CTRL_RIGHT)}, {"Ctrl-Home", ext(SCAN_CTRL_HOME)},
    {"Ctrl-End", ext(SCAN_CTRL_END)},
};

bool print_colours = false;

void print_colour_rows(int (*colour)(int x, int y)) {
    for (int y = 1; y <= SCREEN_ROWS; ++y) {
        for (int x = 1; x <= screen_columns(); ++x) std::putchar("0123456789abcdef"[colour(x, y) & 15]);
        std::putchar('\n');
    }
}

void print_screen() {
    std::fputs(headless::screen_text().c_str(), stdout);
    if (print_colours) {
        print_colour_rows(headless::foreground_at);
        print_colour_rows(headless::background_at);
    }
}

void print_screen_and_end() {
    print_screen();
    std::exit(0);
}

// "screen": the screen as it stands when the program next looks for a key,
// and a line that ends it, so that one script can show many screens.
void add_screen_word() {
    headless::probe([] {
        print_screen();
        std::printf("---- at %lld ms\n", static_cast<long long>(headless::now_ms()));
    });
}

// Types a UTF-8 word as the CP437 keys it stands for ("Vihreä" has the
// key 132); a character CP437 lacks, or bytes that are not UTF-8, are left
// out.
void type_utf8(const char* word) {
    std::string_view rest = word;
    while (!rest.empty()) {
        Utf8Step step = utf8_next(rest.data(), rest.size());
        rest.remove_prefix(step.length);
        if (step.status != UTF8_CHARACTER) continue;
        char32_t cp = step.character;
        if (cp < 0x80) {
            headless::key(static_cast<int>(cp));
            continue;
        }
        for (int c = 128; c < 256; ++c)
            if (cp437::UNICODE[c] == cp) headless::key(c);
    }
}

struct NamedPointer {
    const char* prefix;
    int scan;
};

const NamedPointer NAMED_POINTERS[] = {
    {"click:", SCAN_CLICK},
    {"wheelup:", SCAN_WHEEL_UP},
    {"wheeldown:", SCAN_WHEEL_DOWN},
};

// "click:X,Y" and the like; false when the word is no pointer event. A
// cell off the screen ends the program: typed as text it would play on.
bool add_pointer_word(const char* word) {
    for (const NamedPointer& p : NAMED_POINTERS) {
        size_t n = std::strlen(p.prefix);
        if (std::strncmp(word, p.prefix, n) != 0) continue;
        int column = 0;
        int row = 0;
        char end = 0;
        if (std::sscanf(word + n, "%d,%d%c", &column, &row, &end) != 2 || column < 1 || column > 40 || row < 1 ||
            row > SCREEN_ROWS) {
            std::fprintf(stderr, "keppu_headless: %s: a cell is X,Y with X 1..40 and Y 1..%d\n", word, SCREEN_ROWS);
            std::exit(2);
        }
        headless::pointer(p.scan, column, row);
        return true;
    }
    return false;
}

void add_word(const char* word) {
    if (add_pointer_word(word)) return;
    for (const NamedKey& k : NAMED_KEYS)
        if (std::strcmp(word, k.name) == 0) {
            headless::key(k.key);
            return;
        }
    if (std::strcmp(word, "screen") == 0) return add_screen_word();
    if (std::strncmp(word, "wait:", 5) == 0) {
        headless::pause(std::atoi(word + 5));
        return;
    }
    type_utf8(word);
}

}  // namespace

int main(int argc, char** argv) {
    reset_program_state();
    headless::start();
    int first = 1;
    if (argc > first + 1 && std::strcmp(argv[first], "--seed") == 0) {
        headless::fixed_time_of_day() = std::atoi(argv[first + 1]);
        first += 2;
    }
    if (argc > first + 1 && std::strcmp(argv[first], "--language") == 0) {
        use_language(argv[first + 1]);
        first += 2;
    }
    if (argc > first && std::strcmp(argv[first], "--colours") == 0) {
        print_colours = true;
        ++first;
    }
    for (int i = first; i < argc; ++i) add_word(argv[i]);
    headless::on_exhausted(print_screen_and_end);
    program_main();
    print_screen_and_end();
}
