#include "console/rep_probe.h"

namespace {

// ASCII on row 2, a block on row 3: a report of row 1 would read as F3 with
// modifiers. The first frame clears both away.
constexpr const char* QUESTIONS = "\033[2Ha\033[2b\033[6n\033[3H\u2588\033[2b\033[6n";
constexpr int ROWS[2] = {2, 3};
constexpr int COLUMN_WHEN_REPEATED = 4;  // 2 where the REP was ignored

}  // namespace

void start_rep_probe(RepProbe& probe, TerminalCaps& caps, std::string& out) {
    caps.repeats_ascii = caps.repeats_other = false;
    probe.answers_taken = 0;
    out += QUESTIONS;
}

bool rep_answers_due(const RepProbe& probe) { return probe.answers_taken < 2; }

void take_rep_answer(RepProbe& probe, const TerminalReport& report, TerminalCaps& caps) {
    if (!rep_answers_due(probe)) return;
    if (report.scan != 0 || report.row != ROWS[probe.answers_taken]) {
        probe.answers_taken = 2;
        return;
    }
    bool repeated = report.column == COLUMN_WHEN_REPEATED;
    if (probe.answers_taken++ == 0) caps.repeats_ascii = repeated;
    else caps.repeats_other = repeated;
}
