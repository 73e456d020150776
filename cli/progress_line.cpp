/*
 * Rewrites one line of a stream in place with the games done, the rate and the estimated time
 * left. start_progress takes the clock reading that rates are measured from, show_progress redraws
 * from it, and end_progress blanks the line. The ProgressLine passed through them keeps the width
 * last drawn, which tells later calls how much to blank.
 */
#include "cli/progress_line.h"

#include <time.h>

#include <cmath>

namespace {

constexpr double REDRAW_SECONDS = 0.25;

double monotonic_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void draw(ProgressLine& line, const std::string& text) {
    std::string padded = "\r" + text;
    // Whatever a longer line before left standing is blanked.
    if (text.size() < line.shown_width) padded += std::string(line.shown_width - text.size(), ' ') + "\r" + text;
    std::fputs(padded.c_str(), line.stream);
    std::fflush(line.stream);
    line.shown_width = text.size();
}

}  // namespace

std::string progress_text(long done, long total, double seconds) {
    char text[96];
    // Either value at zero would lead to a division by zero below, so only the counts are given.
    if (done <= 0 || seconds <= 0) {
        std::snprintf(text, sizeof text, "%ld/%ld games", done, total);
        return text;
    }
    double rate = static_cast<double>(done) / seconds;
    // Rounded up, so that unfinished work does not read 0 s. 10 of 100 games in 10 s give rate 1
    // and 90 s left, shown as 1 min 30 s.
    long left = static_cast<long>(std::ceil(static_cast<double>(total - done) / rate));
    if (left < 60)
        std::snprintf(text, sizeof text, "%ld/%ld games, %.1f games/s, %ld s left", done, total, rate, left);
    else
        std::snprintf(text, sizeof text, "%ld/%ld games, %.1f games/s, %ld min %02ld s left", done, total, rate,
                      left / 60, left % 60);
    return text;
}

ProgressLine start_progress(FILE* stream, long total) {
    ProgressLine line;
    line.stream = stream;
    line.total = total;
    line.started = monotonic_seconds();
    if (stream) show_progress(line, 0);
    return line;
}

void show_progress(ProgressLine& line, long done) {
    if (!line.stream) return;
    double now = monotonic_seconds();
    // The initial shown_at of -1 lets the first draw through, and the final count is drawn however
    // recent the last redraw was.
    if (line.shown_at >= 0 && now - line.shown_at < REDRAW_SECONDS && done < line.total) return;
    line.shown_at = now;
    draw(line, progress_text(done, line.total, now - line.started));
}

void end_progress(ProgressLine& line) {
    if (!line.stream || line.shown_width == 0) return;
    std::fprintf(line.stream, "\r%*s\r", static_cast<int>(line.shown_width), "");
    std::fflush(line.stream);
    line.shown_width = 0;
}
