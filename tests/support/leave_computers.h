// Computer players never stop by themselves: a test that must get out of
// their game types Esc and "k" now, and again every virtual second in case
// the Esc was lost, until the game loop is left and nothing more is read.
#pragma once

#include "console/headless.h"
#include "tui/keyboard.h"

inline void leave_the_computers() {
    headless::key(KEY_ESC);
    headless::pause(1);
    headless::key('k');
    headless::pause(1000);
    headless::probe(leave_the_computers);
}
