#include "tui/windows.h"

#include <cstdlib>
#include <cstring>

#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

// Set while the error window reports a failure of a window, so that a
// failure of the error window itself is not reported again and again.
bool reporting_window_failure = false;

void report_window_failure(const char* text) {
    if (reporting_window_failure) return;
    reporting_window_failure = true;
    show_error(text);
    reporting_window_failure = false;
}

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// One cell in absolute screen coordinates while the viewport is the whole
// screen; cells off the screen are skipped rather than misplaced.
void put_screen_cell(int x, int y, int character) {
    if (x < 1 || y < 1 || x > screen_columns() || y > SCREEN_ROWS) return;
    move_cursor(x, y);
    put_char(character);
}

}  // namespace

void open_window(int left, int top, int right, int bottom, Window& window) {
    Viewport current;
    query_viewport(current);
    window.saved_left = current.left;
    window.saved_top = current.top;
    window.saved_right = current.right;
    window.saved_bottom = current.bottom;

    // A rectangle that reaches past the screen keeps only its part on it.
    left = clamp(left, 1, screen_columns());
    right = clamp(right, 1, screen_columns());
    top = clamp(top, 1, SCREEN_ROWS);
    bottom = clamp(bottom, 1, SCREEN_ROWS);
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    window.left = static_cast<int16_t>(left);
    window.top = static_cast<int16_t>(top);
    window.right = static_cast<int16_t>(right);
    window.bottom = static_cast<int16_t>(bottom);

    std::size_t cells = static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1);
    window.saved_area = static_cast<uint8_t*>(allocate_memory(cells * 2));
    if (!window.saved_area) {
        report_window_failure(tr("Muistinvaraus poskellaan."_cp));
        return;
    }
    save_rect(left, top, right, bottom, window.saved_area);
}

void close_window(Window& window) {
    bool failed = false;
    // Without a saved area there is nothing to put back: the window's cells
    // stay until the caller redraws them.
    if (window.saved_area)
        failed = !restore_rect(window.left, window.top, window.right, window.bottom, window.saved_area);
    set_viewport(window.saved_left, window.saved_top, window.saved_right, window.saved_bottom);
    std::free(window.saved_area);
    window.saved_area = nullptr;
    if (failed) {
        report_window_failure(tr("Ikkunan sulkeminen kaatui puttext-rutiinissa."_cp));
        set_viewport(window.saved_left, window.saved_top, window.saved_right, window.saved_bottom);
    }
}

void open_framed_window(int left, int top, int right, int bottom, Window& window, const char* title,
                        int background) {
    open_window(left, top, right, bottom, window);
    left = window.left;
    top = window.top;
    right = window.right;
    bottom = window.bottom;

    set_foreground(15);
    set_background(background);
    set_viewport(1, 1, screen_columns(), SCREEN_ROWS);

    put_screen_cell(left, top, FRAME_TOP_LEFT);
    for (int x = left + 1; x < right; ++x) put_screen_cell(x, top, FRAME_HORIZONTAL);
    if (right > left) put_screen_cell(right, top, FRAME_TOP_RIGHT);
    for (int y = top + 1; y < bottom; ++y) {
        put_screen_cell(left, y, FRAME_VERTICAL);
        if (right > left) put_screen_cell(right, y, FRAME_VERTICAL);
    }
    if (bottom > top) {
        put_screen_cell(left, bottom, FRAME_BOTTOM_LEFT);
        for (int x = left + 1; x < right; ++x) put_screen_cell(x, bottom, FRAME_HORIZONTAL);
        if (right > left) put_screen_cell(right, bottom, FRAME_BOTTOM_RIGHT);
    }

    if (title && title[0]) {
        int length = static_cast<int>(std::strlen(title));
        int start = left + 1 + (right - left - 1 - length) / 2;
        // A title wider than the window is cut to it: closing puts back only the rectangle.
        for (int i = 0; i < length; ++i)
            if (start + i >= left && start + i <= right)
                put_screen_cell(start + i, top, static_cast<unsigned char>(title[i]));
    }

    set_foreground(0);
    set_viewport(left, top, right, bottom);
    clear_window_interior();
}

void clear_window_interior() {
    Viewport v;
    query_viewport(v);
    if (v.right - v.left >= 2 && v.bottom - v.top >= 2) {
        set_viewport(v.left + 1, v.top + 1, v.right - 1, v.bottom - 1);
        clear_viewport();
    }
    set_viewport(v.left, v.top, v.right, v.bottom);
}

void save_viewport_full(Viewport& record) {
    query_viewport(record);
    set_viewport(1, 1, screen_columns(), SCREEN_ROWS);
}

void restore_viewport(const Viewport& record) { set_viewport(record.left, record.top, record.right, record.bottom); }

int char_at(int x, int y) {
    uint8_t cell[2] = {0, 0};
    if (!save_rect(x, y, x, y, cell)) return 0;
    return cell[0];
}

void reset_windows() { reporting_window_failure = false; }
