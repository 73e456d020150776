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
