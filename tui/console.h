// The text console: a virtual screen of character cells that the program
// writes, mirrored by the active backend (terminal or headless).
// Positions are 1-based; output goes through the current viewport, is
// clipped to it and is positioned relative to its top-left cell.
#pragma once

#include <cstdint>

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int MAX_SCREEN_COLUMNS = 80;
inline constexpr int MODE_40 = 40;  // 40 x 25, 16 colours: the game's mode
inline constexpr int MODE_80 = 80;  // 80 x 25: at exit and on the boss screen

struct ScreenCell {
    uint8_t character;
    uint8_t attribute;  // foreground in bits 0-3, background in bits 4-6
};

// The virtual screen: the truth that backends mirror and tests read.
extern ScreenCell console_screen[SCREEN_ROWS][MAX_SCREEN_COLUMNS];

// What the viewport query gives back.
struct Viewport {
    uint8_t left, top, right, bottom;
    uint8_t attribute;
    uint8_t mode;
};

// Hardware cursor shape; this bit set means the cursor is hidden.
inline constexpr int CURSOR_OFF_BIT = 0x2000;

void set_text_mode(int mode);  // clears the screen, full viewport, grey on black
int text_mode();                // MODE_40 or MODE_80
int screen_columns();

void set_viewport(int left, int top, int right, int bottom);
void query_viewport(Viewport& out);

void move_cursor(int x, int y);  // within the viewport
int cursor_column();             // relative to the viewport
int cursor_row();

void set_foreground(int colour);  // 0-15
void set_background(int colour);  // 0-7; 8-15 show as the colour minus 8
void set_attribute(int attribute);
int current_attribute();

// printf-style output of CP437 text at the cursor in the current colours.
void print_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
void put_char(int character);
void clear_viewport();

// Absolute corners; two bytes per cell (character, attribute), rows top to
// bottom. Nonzero on success, 0 when the rectangle is not on the screen.
int save_rect(int left, int top, int right, int bottom, uint8_t* buffer);
int restore_rect(int left, int top, int right, int bottom, const uint8_t* buffer);

int cursor_shape();
void set_cursor_shape(int shape);
bool hardware_cursor_visible();
int hardware_cursor_x();  // absolute screen cell of the cursor
int hardware_cursor_y();

// Puts the screen back to its program-start state (40 columns, blank).
void reset_console();
