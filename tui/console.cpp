/*
 * Holds the text screen in memory and changes only that; showing it is left to the backend's
 * present call. One shared state keeps the mode, the viewport in absolute screen cells, and the
 * cursor relative to that viewport. Printed characters pass through put_cell, which adds the
 * viewport's offset, clips and stores them in the current colours, while saving and restoring a
 * rectangle use absolute corners and leave viewport and cursor alone. A mode change resets
 * viewport, cursor and colours, so set those afterwards.
 */
#include "tui/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tui/toolkit_settings.h"

ScreenCell console_screen[SCREEN_ROWS][MAX_SCREEN_COLUMNS];

namespace {

struct ConsoleState {
    int mode = MODE_40;
    int left = 1, top = 1, right = MODE_40, bottom = SCREEN_ROWS;
    int x = 1, y = 1;  // relative to the viewport
    uint8_t attribute = 0x07;
    int shape = 0x0607;
};

ConsoleState console;

bool rect_on_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= console.mode && bottom <= SCREEN_ROWS &&
           left <= right && top <= bottom;
}

// Characters outside the viewport are dropped, not wrapped, but the cursor still advances. With
// left 5 and right 10, x = 7 gives column 11: nothing is stored and x becomes 8.
void put_cell(int character) {
    int ax = console.left + console.x - 1;
    int ay = console.top + console.y - 1;
    if (console.x >= 1 && console.y >= 1 && ax <= console.right && ay <= console.bottom)
        console_screen[ay - 1][ax - 1] = {static_cast<uint8_t>(character), console.attribute};
    ++console.x;
}

}  // namespace

void reset_console() {
    // Also restores the cursor shape, which a mode change alone leaves as it was.
    console = ConsoleState{};
    set_text_mode(MODE_40);
}

void set_text_mode(int mode) {
    console.mode = mode == MODE_80 ? MODE_80 : MODE_40;
    console.left = 1;
    console.top = 1;
    console.right = console.mode;
    console.bottom = SCREEN_ROWS;
    console.x = console.y = 1;
    console.attribute = 0x07;
    for (auto& row : console_screen)
        for (auto& cell : row) cell = {' ', 0x07};
}

int text_mode() { return console.mode; }
int screen_columns() { return console.mode; }

void set_viewport(int left, int top, int right, int bottom) {
    if (left < 1) left = 1;
    if (top < 1) top = 1;
    if (right > console.mode) right = console.mode;
    if (bottom > SCREEN_ROWS) bottom = SCREEN_ROWS;
    // An area left empty by the clamping changes nothing, so the old viewport and cursor stay.
    if (left > right || top > bottom) return;
    console.left = left;
    console.top = top;
    console.right = right;
    console.bottom = bottom;
    console.x = console.y = 1;
}

void query_viewport(Viewport& out) {
    out.left = static_cast<uint8_t>(console.left);
    out.top = static_cast<uint8_t>(console.top);
    out.right = static_cast<uint8_t>(console.right);
    out.bottom = static_cast<uint8_t>(console.bottom);
    out.attribute = console.attribute;
    out.mode = static_cast<uint8_t>(console.mode);
}

void move_cursor(int x, int y) {
    // Like the console it stands for, a position outside the viewport is ignored.
    if (x < 1 || y < 1 || x > console.right - console.left + 1 || y > console.bottom - console.top + 1)
        return;
    console.x = x;
    console.y = y;
}

int cursor_column() { return console.x; }
int cursor_row() { return console.y; }

void set_foreground(int colour) {
    // Mask 0x70 keeps the background and leaves bit 7 clear: 0x17 with colour 14 becomes 0x1E.
    console.attribute = static_cast<uint8_t>((console.attribute & 0x70) | (colour & 0x0F));
}

void set_background(int colour) {
    console.attribute = static_cast<uint8_t>((console.attribute & 0x0F) | ((colour & 0x07) << 4));
}

void set_attribute(int attribute) { console.attribute = static_cast<uint8_t>(attribute & 0x7F); }
int current_attribute() { return console.attribute; }

void print_text(const char* format, ...) {
    if (toolkit_settings.unwatched) return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the full length even when it cut the text, so the loop must stop at the
    // 511 characters stored.
    if (n >= static_cast<int>(sizeof buffer)) n = sizeof buffer - 1;
    for (int i = 0; i < n; ++i) put_cell(static_cast<unsigned char>(buffer[i]));
}

void put_char(int character) { put_cell(character & 0xFF); }

void clear_viewport() {
    for (int y = console.top; y <= console.bottom; ++y)
        for (int x = console.left; x <= console.right; ++x)
            console_screen[y - 1][x - 1] = {' ', console.attribute};
    console.x = console.y = 1;
}

int save_rect(int left, int top, int right, int bottom, uint8_t* buffer) {
    // The caller's buffer must hold two bytes per cell: 2000 for a full 40 x 25 screen.
    if (!buffer || !rect_on_screen(left, top, right, bottom)) return 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            *buffer++ = console_screen[y - 1][x - 1].character;
            *buffer++ = console_screen[y - 1][x - 1].attribute;
        }
    return 1;
}

int restore_rect(int left, int top, int right, int bottom, const uint8_t* buffer) {
    if (!buffer || !rect_on_screen(left, top, right, bottom)) return 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            console_screen[y - 1][x - 1].character = *buffer++;
            console_screen[y - 1][x - 1].attribute = static_cast<uint8_t>(*buffer++ & 0x7F);
        }
    return 1;
}

int cursor_shape() { return console.shape; }
void set_cursor_shape(int shape) { console.shape = shape; }
bool hardware_cursor_visible() { return (console.shape & CURSOR_OFF_BIT) == 0; }
// Can lie to the right of the viewport: 40 characters printed from column 1 of a full 40-column
// screen leave it at 41.
int hardware_cursor_x() { return console.left + console.x - 1; }
int hardware_cursor_y() { return console.top + console.y - 1; }
