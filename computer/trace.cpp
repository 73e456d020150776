/*
 * Draws one value per square over the board during a scan, then waits for a key that sets what the
 * next pass shows. trace_kind carries that choice between passes, while computer_trace in the
 * toolkit settings turns the view on or off.
 */
#include "computer/trace.h"

#include "board/board.h"
#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/toolkit_settings.h"
#include "tui/windows.h"

int trace_kind = 0;

// Shows only the ones digit, without sign; trace_colour tells the tens. So 37 is '7' in colour 9,
// and 10 is '0' where a true zero is '-'.
int trace_char(int v) {
    int a = v < 0 ? -v : v;
    if (a >= 50) return '*';
    if (v == 0) return '-';
    return '0' + a % 10;
}

int trace_colour(int v) {
    // Division truncates towards zero, so -9 to 9 share colour 7; -10 and below fall to the
    // default.
    switch (v / 10) {
    case 0: return 7;
    case 1: return 15;
    case 2: return 14;
    case 3: return 9;
    default: return 12;
    }
}

void trace_square(int x, int y, float score, int tag_weight, float neighbour_weight, int proximity,
                  int learned_bonus) {
    int v = 0;
    switch (trace_kind) {
    case 1: v = tag_weight; break;
    case 2: v = static_cast<int>(neighbour_weight + 0.5) + tag_weight; break;
    case 3: v = proximity; break;
    case 4: v = learned_bonus; break;
    default: v = static_cast<int>(score); break;
    }
    Viewport saved;
    save_viewport_full(saved);
    move_cursor(x, y);
    set_background(player[square_owner(x, y)].colour_unconquered);
    set_foreground(trace_colour(v));
    put_char(trace_char(v));
    restore_viewport(saved);
}

void end_trace_pass() {
    // A keystroke straight from the keyboard: the computer's own queued
    // keys are not an answer.
    while (!key_available()) wait_for_key_or(60000, true);
    int code = 0;
    // An extended key (a pointer event too) switches the trace off.
    int first = read_console_keystroke(code) == 0 ? code : 0;
    if (first >= '0' && first <= '4') {
        trace_kind = first - '0';
    } else if (first != 't' && first != 'T') {
        toolkit_settings.computer_trace = 0;
    }
    draw_board();
}

void reset_trace() { trace_kind = 0; }
