/*
 * Moves the player's cursor between two places, the board and the bar of three moves below it.
 * cursor_on_board tells which one is active; cursor_x and cursor_y serve the board, selected_mode
 * the bar.
 */
#include "rules/cursor.h"

#include "board/board.h"
#include "screens/board_display.h"
#include "tui/helpers.h"

void cursor_to_base() {
    game.cursor_on_board = 1;
    game.cursor_x = player[game.current_player].base_x;
    game.cursor_y = player[game.current_player].base_y;
}

void move_cursor(int dx, int dy, int no_bar) {
    if (game.cursor_on_board)
        move_board_cursor(dx, dy, no_bar);
    else
        move_in_move_bar(dx, dy);
}

void move_board_cursor(int dx, int dy, int no_bar) {
    game.cursor_x = static_cast<int16_t>(game.cursor_x + dx);
    game.cursor_y = static_cast<int16_t>(game.cursor_y + dy);
    // Tested before the clamp below, which then puts cursor_y back on the bottom row, where the
    // cursor reappears on leaving the bar.
    if (game.cursor_y == BOARD_MAX_Y + 1 && !no_bar && !game.test_run_active)
        enter_move_bar(game.cursor_x);
    // The cursor stops at the edges; it never wraps.
    if (!on_board(game.cursor_x, game.cursor_y)) {
        if (dx != 0) game.cursor_x = dx < 0 ? BOARD_MIN_X : BOARD_MAX_X;
        if (dy != 0) game.cursor_y = dy < 0 ? BOARD_MIN_Y : BOARD_MAX_Y;
    }
}

void enter_move_bar(int x) {
    game.cursor_on_board = 0;
    // Columns 1-14, 15-26 and 27-40 choose the three labels.
    int mode = static_cast<int>((x - 2) / 12.333333333333334 + 1.0);
    if (mode < MOVE_ATTACK) mode = MOVE_ATTACK;
    if (mode > MOVE_DEFENCE) mode = MOVE_DEFENCE;
    game.selected_mode = static_cast<int16_t>(mode);
    draw_move_label(game.selected_mode, 1);
}

void leave_move_bar() {
    game.cursor_on_board = 1;
    // Under the middle of the label.
    game.cursor_x = static_cast<int16_t>(12 * game.selected_mode - 4);
    draw_move_label(game.selected_mode, 0);
}

void move_in_move_bar(int dx, int dy) {
    if (dy == -1) {
        leave_move_bar();
        return;
    }
    wrap_step(game.selected_mode, dx, 3);
    draw_move_label(game.selected_mode, 1);
}

void place_cursor(int x, int y) {
    // Must come first, since leave_move_bar sets cursor_x itself.
    if (!game.cursor_on_board) leave_move_bar();
    game.cursor_x = static_cast<int16_t>(x);
    game.cursor_y = static_cast<int16_t>(y);
}

void select_in_move_bar(int mode) {
    if (game.cursor_on_board) {
        game.cursor_on_board = 0;
        // leave_move_bar sets only the column, so the row is prepared here.
        game.cursor_y = BOARD_MAX_Y;
    }
    game.selected_mode = static_cast<int16_t>(mode);
    draw_move_label(game.selected_mode, 1);
}
