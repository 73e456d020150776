// Computer players never stop by themselves: a test that must get out of
// their game types Esc and "k" now, and again every virtual second in case
// the Esc was lost, until the game loop is left and nothing more is read.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "rules/game_loop.h"
#include "tui/keyboard.h"

inline void leave_the_computers() {
    headless::key(KEY_ESC);
    headless::pause(1);
    headless::key('k');
    headless::pause(1000);
    headless::probe(leave_the_computers);
}

// Computer players play until turns_ended() reaches turns_leave_at, then
// the game is left. A question waits for a key while the script holds
// this look-out: the one a refused cross of a computer raises is declined,
// as the key a user would most likely press.
inline uint32_t turns_leave_at = 0;

inline void leave_once_enough_turns_ended() {
    if (turns_ended() >= turns_leave_at || game.game_over) {
        leave_the_computers();
        return;
    }
    if (headless::screen_text().find("Rasteja puuttuu") != std::string::npos) headless::key(KEY_ESC);
    headless::pause(200);
    headless::probe(leave_once_enough_turns_ended);
}
