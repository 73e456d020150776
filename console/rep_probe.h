// Whether the terminal applies REP (CSI n b) is asked of the terminal
// itself: a glyph and a REP of two, then where the cursor went. Once for
// ASCII and once for a block, as a terminal may repeat only the one (tmux
// repeats only ASCII). The answers come as cursor reports whenever they
// come; until then, and for good where none comes, nothing is repeated.
#pragma once

#include <string>

#include "console/terminal_keys.h"
#include "console/terminal_screen.h"

struct RepProbe {
    int answers_taken = 2;  // of the two asked; 2: none awaited
};

// Appends the questions to out and trusts REP with nothing until answered.
void start_rep_probe(RepProbe& probe, TerminalCaps& caps, std::string& out);
bool rep_answers_due(const RepProbe& probe);
// A cursor report: an answer, in the order asked, sets what caps trusts REP
// with; any other report ends the probe with nothing more trusted.
void take_rep_answer(RepProbe& probe, const TerminalReport& report, TerminalCaps& caps);
