#include "rules/computer_turn.h"

#include <cstdint>

#include "board/board.h"
#include "computer/turn_driver.h"
#include "rules/crosses.h"
#include "rules/game_loop.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/escape_watch.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/toolkit_settings.h"

namespace {

// Where the game stood when the computer last planned. The same moment
// again means that the keys of that plan changed nothing (a cross was
// refused, the move with it): the same plan would follow for ever.
struct PlanMoment {
    bool set;
    uint32_t turn;
    int16_t player, tries, round;
};

PlanMoment last_plan;

PlanMoment moment_now() {
    return {true, turns_ended(), game.current_player, game.tries_left, game.round_number};
}

bool same_moment(const PlanMoment& a, const PlanMoment& b) {
    return a.set && b.set && a.turn == b.turn && a.player == b.player && a.tries == b.tries && a.round == b.round;
}

// A computer player that finds no move passes, and the turn ends.
void pass_turn() {
    CrossRoute none{};
    queue_move_keys(none, CHOICE_PASS);
}

// The trace redraws the board, which hides the crosses from the cross
// toggle; each traced pass starts without any.
int play_planned_step() {
    if (toolkit_settings.computer_trace) remove_all_crosses();
    return play_computer_step();
}

// The computer's keys not yet replayed go with the turn it leaves.
int leave_game() {
    show_cursor_hole(0);
    clear_key_queue();
    forget_computer_plan();
    return 1;
}

}  // namespace

int computer_turn_step() {
    if (!key_queue_empty()) {
        // While the computer's keys are replayed only Esc reaches the game;
        // typed keys take the place of the pause.
        if (key_available())
            answer_escape();
        else
            delay_ms(game.computer_delay_ms);
        return leaving_game() ? leave_game() : 0;
    }
    show_cursor_hole(0);
    PlanMoment now = moment_now();
    if (same_moment(now, last_plan)) {
        pass_turn();
        return 0;
    }
    while (play_planned_step() == 1) {
        if (confirm_back_to_menus()) return leave_game();
    }
    last_plan = now;
    return 0;
}

void forget_computer_plan() { last_plan = PlanMoment{}; }

int escape_leaves_game() {
    answer_escape();
    return leaving_game() ? leave_game() : 0;
}
