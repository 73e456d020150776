// The computer player's turn: plan one move and queue the keys a human
// would type for it.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "computer/evaluation.h"

// Chosen squares, crosses to take away and the cursor's start.
inline constexpr int MAX_ROUTE = 13;

// The squares the cursor visits, in route order; the cursor's own square
// is the last entry.
struct CrossRoute {
    BoardPoint entry[MAX_ROUTE];
    int16_t length;
};

// 0 when keys were queued, 1 when Esc was pressed during the evaluation.
int play_computer_step();
// The chosen squares without a cross yet (best first), then the crosses
// no longer wanted (slot order), then the cursor. 0 when it would not fit
// (the route then holds what fitted).
int plan_cross_route(const BoardPoint* chosen, int count, CrossRoute& route);
// Pushes the keys that walk the route from its end to its start, Enter on
// each stop, then the move key(s) of the choice.
void queue_move_keys(const CrossRoute& route, MoveChoice choice);
