#include "rules/computer_turn.h"

#include "board/board.h"
#include "computer/turn_driver.h"
#include "rules/crosses.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/escape_watch.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/toolkit_settings.h"

namespace {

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
    while (play_planned_step() == 1) {
        if (confirm_back_to_menus()) return leave_game();
    }
    return 0;
}

int escape_leaves_game() {
    answer_escape();
    return leaving_game() ? leave_game() : 0;
}
