#include "rules/computer_turn.h"

#include "board/board.h"
#include "computer/turn_driver.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/messages.h"

int computer_turn_step() {
    if (!key_queue_empty()) {
        // While the computer's keys are replayed only Esc reaches the game.
        if (key_available()) {
            int code = read_console_key();
            if (code == 0) read_console_key();
            if (code == KEY_ESC) {
                show_cursor_hole(0);
                if (confirm_back_to_menus()) {
                    clear_key_queue();
                    return 1;
                }
            }
            return 0;
        }
        delay_ms(game.computer_delay_ms);
        return 0;
    }
    show_cursor_hole(0);
    while (play_computer_step() == 1) {
        if (confirm_back_to_menus()) {
            clear_key_queue();
            return 1;
        }
    }
    return 0;
}
