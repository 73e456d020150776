/*
 * Checks the progress line in two parts: the text for given numbers, and the bytes written to a
 * stream from start_progress to end_progress. An in-memory stream keeps the carriage returns, so
 * overwriting and blanking can be compared exactly.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ProgressCase {
    long done, total;
    double seconds;
    const char* text;
};

TEST(ProgressLine, TellsGamesDoneTheRateAndTheTimeLeft) {
    // With 37 games in 2 s the rate is 18.5, and the 63 left need 3.4 s, shown as 4. At 10
    // games/s, 9990 games take 999 s, or 16 min 39 s. With nothing done there is no rate to show.
    const ProgressCase cases[] = {
        {0, 100, 0.0, "0/100 games"},
        {37, 100, 2.0, "37/100 games, 18.5 games/s, 4 s left"},
        {100, 100, 1.25, "100/100 games, 80.0 games/s, 0 s left"},
        {10, 10000, 1.0, "10/10000 games, 10.0 games/s, 16 min 39 s left"},
    };
    for (const ProgressCase& c : cases) EXPECT_EQ(progress_text(c.done, c.total, c.seconds), c.text);
}

TEST(ProgressLine, WritesOverItselfAndLeavesNothingBehind) {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    ProgressLine line = start_progress(stream, 50);
    show_progress(line, 50);
    end_progress(line);
    // The text and its size are complete only after the stream is closed.
    std::fclose(stream);
    std::string written(text, size);
    std::free(text);
    EXPECT_EQ(written.rfind("\r0/50 games", 0), 0u) << written;
    EXPECT_NE(written.find("\r50/50 games, "), std::string::npos) << written;
    EXPECT_EQ(written.find('\n'), std::string::npos) << written;
    // It ends blanking the last line it drew and back at its start.
    size_t last = written.rfind("\r50/50");
    size_t width = written.find_first_of('\r', last + 1) - last - 1;
    // As many blanks as the line had characters, between two carriage returns: width + 2 bytes.
    std::string blanked = std::string(1, '\r').append(width, ' ').append(1, '\r');
    EXPECT_EQ(written.substr(written.size() - width - 2), blanked);
}

TEST(ProgressLine, WithoutAStreamShowsNothing) {
    ProgressLine line = start_progress(nullptr, 5);
    show_progress(line, 3);
    end_progress(line);
    EXPECT_EQ(line.shown_width, 0u);
}

}  // namespace
