/*
 * Turns the evaluation's choice into keystrokes at the front of the key queue. The chosen squares
 * and the crosses already on the board become a route ending at the cursor, and the route is then
 * pushed backwards as arrow keys and Enters behind which the move key is read. Any planning error
 * becomes a pass.
 */
#include "computer/turn_driver.h"

#include "computer/ai_tags.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

void push_extended(int scan) {
    const uint8_t bytes[2] = {0, static_cast<uint8_t>(scan)};
    push_keys(2, bytes);
}

void push_plain(int code) {
    const uint8_t byte = static_cast<uint8_t>(code);
    push_keys(1, &byte);
}

bool route_add(CrossRoute& route, BoardPoint p) {
    if (route.length >= MAX_ROUTE) return false;
    route.entry[route.length++] = p;
    return true;
}

}  // namespace

// Enter is needed only where chosen squares and present crosses differ: chosen A, B, C with
// crosses on B and D give the route A, C, D, cursor. Six chosen squares, six other crosses and the
// cursor just fill the 13 entries.
int plan_cross_route(const BoardPoint* chosen, int count, CrossRoute& route) {
    route.length = 0;
    bool fits = true;
    // route_add stands before && so that it runs even after an earlier entry failed to fit.
    for (int i = 0; i < count; ++i) fits = route_add(route, chosen[i]) && fits;
    for (int c = 1; c <= game.cross_count; ++c) {
        const BoardPoint& cross = crosses[c];
        int found = -1;
        for (int i = 0; i < route.length && found < 0; ++i)
            if (route.entry[i].x == cross.x && route.entry[i].y == cross.y) found = i;
        if (found < 0) {
            fits = route_add(route, cross) && fits;
            continue;
        }
        // Already crossed and still wanted: no stop needed.
        for (int i = found; i + 1 < route.length; ++i) route.entry[i] = route.entry[i + 1];
        --route.length;
    }
    fits = route_add(route, {game.cursor_x, game.cursor_y}) && fits;
    return fits;
}

void queue_move_keys(const CrossRoute& route, MoveChoice choice) {
    // Every push goes in front of what is queued, so the keys are pushed
    // in the reverse of their reading order: the move key first.
    switch (choice) {
    case CHOICE_SHORT_ATTACK:
        // The second F1 answers the question about missing crosses.
        push_extended(SCAN_F1);
        push_extended(SCAN_F1);
        break;
    case CHOICE_GUERRILLA: push_extended(SCAN_F3); break;
    case CHOICE_DEFENCE: push_extended(SCAN_F4); break;
    case CHOICE_PASS: push_extended(SCAN_SHIFT_F1); break;
    default: push_extended(SCAN_F1); break;
    }
    if (choice == CHOICE_PASS) return;
    // Each step leads from entry i + 1 to entry i; the last entry, the cursor's start, gets no
    // Enter. From (3, 4) to (5, 3) the pushes are Enter, Right, Right, Up, read as Up, Right,
    // Right, Enter.
    for (int i = 0; i + 1 < route.length; ++i) {
        push_plain(KEY_ENTER);
        int dx = route.entry[i].x - route.entry[i + 1].x;
        int dy = route.entry[i].y - route.entry[i + 1].y;
        for (int n = dx < 0 ? -dx : dx; n > 0; --n) push_extended(dx > 0 ? SCAN_RIGHT : SCAN_LEFT);
        for (int n = dy < 0 ? -dy : dy; n > 0; --n) push_extended(dy > 0 ? SCAN_DOWN : SCAN_UP);
    }
}

int play_computer_step() {
    if (!game.computer_ready) init_computer_player();
    MoveChoice choice = CHOICE_PASS;
    int count = 0;
    if (!evaluate_and_choose(choice, count)) return 1;
    bool plan_ok = true;
    if (count > MAX_CROSSES) {
        show_error(tr("Koneen rasteja yli 6"));
        plan_ok = false;
    }
    CrossRoute route{};
    // A pass skips the planning and keeps the empty route.
    if (plan_ok && choice != CHOICE_PASS && !plan_cross_route(computer_draw_order, count, route)) {
        show_error(tr("Liikaa ruutuja"));
        plan_ok = false;
    }
    // After an internal error the plan cannot be trusted: pass instead.
    if (!plan_ok) {
        choice = CHOICE_PASS;
        route.length = 0;
    }
    queue_move_keys(route, choice);
    return 0;
}
