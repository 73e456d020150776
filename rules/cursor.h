// The board cursor and the move bar on row 25.
#pragma once

inline constexpr int MOVE_ATTACK = 1;
inline constexpr int MOVE_GUERRILLA = 2;
inline constexpr int MOVE_DEFENCE = 3;

// The cursor onto the board, at the current player's base.
void cursor_to_base();
// Moves the board cursor, or the selection when the cursor is in the move
// bar; no_bar = 1 keeps the cursor out of the bar (the map editor).
void move_cursor(int dx, int dy, int no_bar);
void move_board_cursor(int dx, int dy, int no_bar);
void enter_move_bar(int x);
void leave_move_bar();
void move_in_move_bar(int dx, int dy);
// The board cursor straight onto a square, out of the move bar if it was
// there: where the cursor keys would take it.
void place_cursor(int x, int y);
// The move bar with the move selected, entered from row 24 when the cursor
// was on the board, as Down and the arrows would leave it.
void select_in_move_bar(int mode);
