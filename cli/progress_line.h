// The line that tells a user at a terminal how far a long run has got:
// written over itself on stderr, gone when the run ends.
#pragma once

#include <cstdio>
#include <string>

// "37/100 games, 412.5 games/s, 2 s left" after seconds of work.
std::string progress_text(long done, long total, double seconds);

struct ProgressLine {
    FILE* stream = nullptr;  // nullptr: nothing is shown
    long total = 0;
    double started = 0;      // seconds on the monotonic clock
    double shown_at = -1;
    size_t shown_width = 0;
};

ProgressLine start_progress(FILE* stream, long total);
// Redraws the line, at most a few times a second.
void show_progress(ProgressLine& line, long done);
// Blanks the line and puts the cursor back at its start.
void end_progress(ProgressLine& line);
