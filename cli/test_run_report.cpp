/*
 * Gathers the outcomes of test games in a tally and turns it into UTF-8 text. start_tally comes
 * first, since it copies the slots from the global game state and zeroes the counters. add_game
 * then files each game under wins and rounds or under the unfinished seeds, and test_run_report
 * reads the result without changing it. Names stay CP437 in the tally and are converted only for
 * the report.
 */
#include "cli/test_run_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shell/test_mode.h"
#include "tui/cp437.h"
#include "tui/translation.h"

namespace {

// Where the result window puts the win counts, counted from the names.
constexpr size_t WINS_COLUMN = 12;
constexpr double Z_95 = 1.959963984540054;
constexpr size_t SEED_LINE_WIDTH = 72;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A text of the catalogue (CP437) as UTF-8, a format still.
const char* in_utf8(const char* text) {
    // One buffer serves every call, so a returned pointer holds only until the next call: use at
    // most one per expression.
    static std::string converted;
    converted = cp437::to_utf8(text);
    return converted.c_str();
}

// A CP437 name as UTF-8, blank-padded to width characters.
std::string padded_name(const char* name, size_t width) {
    // Measured before conversion, when a character is one byte; in UTF-8 a letter may take more
    // and the columns would shift. A name that fills the width still gets one blank.
    size_t length = std::strlen(name);
    return cp437::to_utf8(name) + std::string(length < width ? width - length : 1, ' ');
}

std::string player_lines(const TestRunTally& t) {
    int width = 1;
    // Wins of 7 and 112 give width 3, which keeps the percentages aligned.
    for (int i = 1; i <= t.player_count; ++i) width = std::max(width, static_cast<int>(std::to_string(t.wins[i]).size()));
    std::string out = cp437::to_utf8(tr(TEST_RESULTS_HEADING)) + "\n";
    for (int i = 1; i <= t.player_count; ++i) {
        ShareInterval s = share_interval(t.wins[i], t.finished);
        double share = 100.0 * static_cast<double>(t.wins[i]) / static_cast<double>(t.finished);
        out += padded_name(t.names[i], WINS_COLUMN) +
               formatted("%-*ld  %5.1f %% (95 %%: %.1f-%.1f %%)\n", width, t.wins[i], share, 100.0 * s.low,
                         100.0 * s.high);
    }
    return out;
}

std::string unfinished_lines(const TestRunTally& t) {
    std::string out = formatted(in_utf8(tr("Keskeytetyt:  %zu (kierrosraja %d), siemenet:")), t.unfinished_seeds.size(),
                                t.round_limit) + "\n";
    std::string line;
    for (uint32_t seed : t.unfinished_seeds) {
        std::string word = std::to_string(seed);
        // The two leading blanks count too: ten-digit seeds fit six to a line (67 characters), as
        // a seventh would make 78.
        if (!line.empty() && line.size() + 1 + word.size() > SEED_LINE_WIDTH) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "  " : " ") + word;
    }
    return out + line + "\n";
}

}  // namespace

// Leaves map_name, first_seed, games and round_limit alone, so the caller may set them before.
void start_tally(TestRunTally& tally) {
    tally.player_count = game.player_count;
    for (int i = 1; i <= tally.player_count; ++i) {
        std::memcpy(tally.names[i], player[i].name, sizeof tally.names[i]);
        tally.names[i][8] = 0;
        tally.wins[i] = 0;
    }
    tally.finished = 0;
    tally.total_rounds = 0;
    tally.unfinished_seeds.clear();
}

void add_game(TestRunTally& tally, uint32_t seed, bool finished, const char* winner, int rounds) {
    if (!finished) {
        tally.unfinished_seeds.push_back(seed);
        return;
    }
    ++tally.finished;
    tally.total_rounds += rounds;
    // Bit i stands for slot i, so a mask with several bits raises several counts.
    unsigned credited = test_win_slots(tally.names, tally.player_count, winner);
    for (int i = 1; i <= tally.player_count; ++i)
        if (credited & (1u << i)) ++tally.wins[i];
}

ShareInterval share_interval(long wins, long games) {
    // Without games nothing is known about the share, hence the whole range.
    if (games <= 0) return {0.0, 1.0};
    double n = static_cast<double>(games);
    double p = static_cast<double>(wins) / n;
    double z2 = Z_95 * Z_95;
    // The centre is pulled from p towards one half, more so for few games. 0 wins in 10 give
    // centre and half-width of about 0.139 each, so an interval of 0 to 0.277.
    double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    double half = Z_95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::string test_run_report(const TestRunTally& t) {
    uint32_t last_seed = t.first_seed + static_cast<uint32_t>(t.games - 1);
    std::string out = t.games == 1 ? formatted(in_utf8(tr("Testitulos: %s, siemen %u")), t.map_name.c_str(), t.first_seed)
                                   : formatted(in_utf8(tr("Testitulos: %s, siemenet %u-%u")), t.map_name.c_str(),
                                               t.first_seed, last_seed);
    out += "\n";
    // Shares and the average length divide by finished, so they are built only in the other
    // branch.
    if (t.finished == 0) {
        out += cp437::to_utf8(tr(TEST_NONE_PLAYED)) + "\n";
    } else {
        out += player_lines(t) + "\n";
        out += cp437::to_utf8(tr(TEST_GAMES_LABEL)) + std::to_string(t.finished) + "\n";
        out += cp437::to_utf8(tr(TEST_LENGTH_LABEL)) +
               formatted("%.1f\n", static_cast<double>(t.total_rounds) / static_cast<double>(t.finished));
    }
    if (!t.unfinished_seeds.empty()) out += unfinished_lines(t);
    return out;
}
