/*
 * Checks how the console finds out whether a terminal obeys REP, the control sequence that repeats
 * the preceding character. start_rep_probe resets the capabilities and writes its questions to a
 * string; the cursor reports that come back go one by one to take_rep_answer, which sets the
 * capabilities, and rep_answers_due tells whether answers are still awaited. The first test feeds
 * reports made by hand, the second takes them from a model terminal through the key decoder.
 */
#include "console/rep_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/support/terminal_model.h"
#include "tui/keyboard.h"

namespace {

struct AnswerCase {
    const char* what;
    // Row 2 answers the ASCII question and row 3 the one about other glyphs. Column 4 means
    // repeated, column 2 not repeated.
    std::vector<TerminalReport> reports;  // cursor reports: {0, column, row}
    bool ascii, other, still_due;
};

TEST(RepProbe, TheAnswersInTheirOrderSayWhatIsRepeated) {
    // Order matters: a report that does not fit the question now due ends the probe, and right
    // answers after it no longer count. So {0, 4, 3} before {0, 4, 2} leaves both capabilities
    // false and nothing due. The pointer event ends it too, though its column and row would fit.
    const AnswerCase cases[] = {
        {"no answer yet", {}, false, false, true},
        {"both repeated", {{0, 4, 2}, {0, 4, 3}}, true, true, false},
        {"ASCII only, as tmux", {{0, 4, 2}, {0, 2, 3}}, true, false, false},
        {"neither", {{0, 2, 2}, {0, 2, 3}}, false, false, false},
        {"the first answer only", {{0, 4, 2}}, true, false, true},
        {"the block's answer first", {{0, 4, 3}, {0, 4, 2}}, false, false, false},
        {"a report of another row", {{0, 4, 7}, {0, 4, 2}, {0, 4, 3}}, false, false, false},
        {"a column that is neither", {{0, 3, 2}, {0, 9, 3}}, false, false, false},
        {"a pointer event is no answer", {{SCAN_CLICK, 4, 2}}, false, false, false},
        {"reports after both answers change nothing", {{0, 4, 2}, {0, 4, 3}, {0, 2, 2}, {0, 2, 3}}, true, true, false},
    };
    for (const AnswerCase& c : cases) {
        RepProbe probe;
        TerminalCaps caps;
        caps.repeats_ascii = caps.repeats_other = true;  // what an earlier start may have left
        std::string out;
        // Both flags go in as true, so the cases without a good answer pass only if the start
        // itself clears them.
        start_rep_probe(probe, caps, out);
        for (const TerminalReport& r : c.reports) take_rep_answer(probe, r, caps);
        EXPECT_EQ(caps.repeats_ascii, c.ascii) << c.what;
        EXPECT_EQ(caps.repeats_other, c.other) << c.what;
        EXPECT_EQ(rep_answers_due(probe), c.still_due) << c.what;
    }
}

// The questions sent to a model terminal, its answers read back through the
// key decoder: REP is trusted with just what the terminal repeats.
TEST(RepProbe, ATerminalsOwnAnswersTellWhatItRepeats) {
    const struct {
        const char* what;
        bool ascii, other, answers;
    } terminals[] = {
        {"repeats every glyph, as xterm", true, true, true},
        {"repeats ASCII, as tmux", true, false, true},
        {"repeats nothing", false, false, true},
        {"answers nothing", false, false, false},
    };
    for (const auto& t : terminals) {
        TerminalModel terminal(80, 25, true, true, false);
        terminal.repeats_ascii = t.ascii;
        terminal.repeats_other = t.other;
        RepProbe probe;
        TerminalCaps caps;
        std::string out;
        start_rep_probe(probe, caps, out);
        terminal.feed(out);
        // A mute terminal is played by dropping the model's answers: the loop below then never
        // runs, and the probe must still be waiting with both flags false.
        std::string answers = t.answers ? terminal.answers : "";
        const unsigned char* b = reinterpret_cast<const unsigned char*>(answers.data());
        int n = static_cast<int>(answers.size());
        for (int at = 0; at < n;) {
            int used = 0, key = -1;
            // The true says that the escape pause has passed, so the decoder does not ask for more
            // bytes. It sets used to the length of the report, which moves the loop to the next
            // one.
            KeyDecode r = decode_key(b + at, n - at, true, used, key);
            // The message leaves out the leading Esc, so that a failure prints the sequence as
            // text and the terminal does not act on it.
            ASSERT_EQ(r, KEY_CURSOR_REPORT) << t.what << ": " << answers.substr(static_cast<size_t>(at) + 1);
            take_rep_answer(probe, unpack_report(key), caps);
            at += used;
        }
        EXPECT_EQ(caps.repeats_ascii, t.ascii) << t.what;
        EXPECT_EQ(caps.repeats_other, t.other) << t.what;
        EXPECT_EQ(rep_answers_due(probe), !t.answers) << t.what;
    }
}

}  // namespace
