// The playing screen: board squares, the status rows, the menu titles, the
// bottom line and the small screen effects.
#pragma once

#include <cstdint>

#include "board/board.h"

inline constexpr int GLYPH_LAND = 219;
inline constexpr int GLYPH_WATER = 176;
inline constexpr int GLYPH_BASE = 254;
inline constexpr int GLYPH_CROSS = 88;
inline constexpr int GLYPH_POCKET = 30;
inline constexpr int GLYPH_BLOCK_FIRST = 218;
inline constexpr int GLYPH_BLOCK_SECOND = 217;
inline constexpr int GLYPH_BLOCK_BOTH = 197;
inline constexpr int GLYPH_BLANK = 32;

inline constexpr double BLINK_PERIOD_TICKS = 7.28;

// The menu bar on row 3: entry i opens pull-down i.
struct MenuBarEntry {
    int16_t column;
    const char* title;  // Finnish; tr() gives it in the language
};
inline constexpr int MENU_BAR_ENTRIES = 3;
extern const MenuBarEntry MENU_BAR[MENU_BAR_ENTRIES + 1];  // [1..3]

// What lay under the board cursor while its hole is shown (character, attribute).
extern uint8_t cursor_cell_save[2];
// Water squares lit by sparkle_water, ended by an entry whose x is 0.
inline constexpr int SPARKLE_LIST_SIZE = BOARD_SQUARES + 1;
extern BoardPoint sparkle_list[SPARKLE_LIST_SIZE];

int square_colour(int x, int y);
void draw_square(int x, int y, int glyph);
void draw_board();
void clear_board_area();
void draw_status_panel();
void draw_round_field();
void draw_tries_field();
void draw_crosses_field();
void draw_square_counts();
const char* menu_bar_title(int entry);
void draw_menu_titles(int highlight);
// The menu bar's entry drawn at the screen cell, or 0.
int menu_bar_entry_at(int column, int row);
void draw_bottom_line();
void draw_move_label(int mode, int selected);
// The move whose label is drawn at the screen cell, or 0.
int move_label_at(int column, int row);
void draw_editor_status();
void draw_editor_help_line();
void redraw_all();
void flash_square(int x, int y, int glyph, int delay);
void show_cursor_hole(int on);
// Waits for a queued or typed key, blinking the cursor hole meanwhile; it
// sleeps from one blink to the next (without a blink when the cursor is
// off the board).
void wait_for_key_blinking();
void sparkle_water();
void unsparkle_water();

void reset_board_display();
