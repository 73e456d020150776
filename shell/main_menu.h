// The menu bar on row 3 and the actions of its three pull-downs (the bar's
// entries are MENU_BAR of screens/board_display.h).
#pragma once

// Read at the menu bar, this key byte redraws the board and the bar; the
// player table queues it as the extended key (0, 1), and Ctrl-A types it.
inline constexpr int REDRAW_KEY = 1;

// The menu state of the main dispatch; the next control code.
int main_menu();
// Carries out items of the open_menu pull-down until one leaves the menu
// state or Esc closes it.
int run_pull_down();
// open_menu one step along the bar, wrapping round, and the bar redrawn.
void step_menu_bar(int delta);
