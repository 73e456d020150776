#include "screens/boss_screen.h"

#include <cmath>
#include <cstdint>

#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/key_input.h"
#include "tui/translation.h"

float boss_table[7][7];

namespace {

constexpr int SAVED_COLUMNS = 40;
uint8_t saved_screen[SAVED_COLUMNS * SCREEN_ROWS * 2];

// TRANSLATORS: the boss screen is 80 columns wide and must look like real
// office work. The species head the table's seven columns of numbers, each
// 9 characters wide, the first number ending at column 15.
const char* const SPECIES_LINE =
    N_("         mänty    kuusi    koivu    haapa    kääpä    palmu    muut"_cp);

void print_line(int row, int colour, const char* text) {
    move_cursor(1, row);
    set_foreground(colour);
    print_text("%s", text);
}

void print_table_row(int screen_row, int i) {
    move_cursor(1, screen_row);
    print_text("   %d:  ", i);
    for (int j = 0; j <= 6; ++j) print_text("%7.3f  ", static_cast<double>(boss_table[j][i]));
}

// Probability in percent of j hits in six draws that each hit with
// probability i/6. 0 to the power 0 is never asked for.
void fill_first_row(int i) {
    for (int j = 0; j <= 6; ++j) {
        if (i == 6 && j == 6) {
            boss_table[6][6] = 100.0f;
            continue;
        }
        double value = binomial(6, j) * 100.0 * std::pow(i, j) * std::pow(6 - i, 6 - j) /
                       std::pow(6, 6);
        boss_table[j][i] = static_cast<float>(value);
    }
}

}  // namespace

int factorial(int n) { return n <= 0 ? 1 : static_cast<int16_t>(n * factorial(n - 1)); }

int binomial(int n, int k) {
    return static_cast<int16_t>(factorial(n) / (factorial(k) * factorial(n - k)));
}

void show_boss_screen() {
    Viewport before;
    query_viewport(before);
    save_rect(1, 1, SAVED_COLUMNS, SCREEN_ROWS, saved_screen);

    set_text_mode(MODE_80);
    set_cursor_visible(0);
    set_background(0);
    print_line(2, 2, tr("                  METSÄTALOUDEN TULOSLASKELMA: (VTTK)"_cp));
    print_line(4, 12, tr("                   Avohakkuiden tuotto (KEPPUA/ha):"));
    print_line(6, 15, tr(SPECIES_LINE));
    set_foreground(7);
    for (int i = 1; i <= 6; ++i) {
        fill_first_row(i);
        print_table_row(6 + i, i);
    }
    print_line(14, 9, tr("                 Harvennushakkuiden tuotto (KEPPUA/ha):"));
    print_line(16, 15, tr(SPECIES_LINE));
    set_foreground(7);
    for (int i = 1; i <= 6; ++i)
        for (int j = 5; j >= 1; --j) boss_table[j][i] = boss_table[j][i] + boss_table[j + 1][i];
    for (int i = 1; i <= 6; ++i) print_table_row(16 + i, i);

    read_keystroke();

    set_text_mode(before.mode);
    set_viewport(before.left, before.top, before.right, before.bottom);
    set_attribute(before.attribute);
    restore_rect(1, 1, SAVED_COLUMNS, SCREEN_ROWS, saved_screen);
    set_cursor_visible(0);
}

void reset_boss_screen() {
    for (auto& column : boss_table)
        for (float& value : column) value = 0.0f;
}
