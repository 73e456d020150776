// The check marks that menu items carry for a switch or an alliance: one
// character of the item text, rewritten whenever the setting changes.
#pragma once

#include "tui/menus.h"

inline constexpr int mark_on = 254;
inline constexpr int mark_off = 249;

inline char mark_char(int on) { return static_cast<char>(on ? mark_on : mark_off); }

// Writes the mark of a setting into character index of one item text.
inline void set_item_mark(Menu& menu, int column, int row, int index, int on) {
    menu.items[column][row][index] = mark_char(on);
}
