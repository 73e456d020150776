// A small terminal that understands what the terminal console sends: the
// renderer's tests look through it at what a user would see, and the
// terminal benchmark rebuilds the screen it measured from the bytes.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tui/utf8.h"

struct TerminalModel {
    struct Cell {
        char32_t cp = U' ';
        // SGR colour numbers (256-colour entries or 0-15), rgb() of a 24-bit
        // colour, -1 the default
        int fg = -1, bg = -1;
        bool bold = false, reverse = false;
    };
    // Where the bytes went.
    struct Bytes {
        size_t moves = 0;    // cursor moves: CUP, CUF, CUB, CUU, CUD, BS, CR, LF
        size_t colours = 0;  // SGR
        size_t glyphs = 0;   // characters
        size_t clears = 0;   // ED
        size_t modes = 0;    // cursor visibility and the modes a program sets
        size_t repeats = 0;  // REP
    };

    int columns, rows;
    bool bce;  // a clear fills with the pen's background
    // am with xenl: a character after the last column goes on at the next
    // row's start. Without it every write past the last column is a fault.
    bool wrap_continues;
    // Only what the renderer itself sends is accepted; the modes a program
    // sets at its start are faults too. Off, they are counted and skipped.
    bool strict;
    // Whether REP (CSI n b) repeats the glyph before it: ASCII, the others.
    // A terminal that ignores REP for a glyph leaves the columns unwritten.
    bool repeats_ascii = false, repeats_other = false;
    std::string answers;  // what the terminal answers: cursor reports (CSI 6 n)
    std::vector<Cell> cells;
    int row = 0, column = 0;
    Cell pen;
    bool cursor_visible = true;
    int wraps = 0;      // writes past the last column where that is a fault
    int run_ons = 0;    // rows continued from the row above
    int relative_moves = 0;
    char32_t last_glyph = 0;  // the glyph just written, 0 after anything else
    char32_t repeated = 0;    // the glyph before the sequence being read
    Bytes bytes;
    std::vector<std::string> faults;

    TerminalModel(int c, int r, bool back_colour_erase = true, bool continues = false, bool only_renderer = true)
        : columns(c), rows(r), bce(back_colour_erase), wrap_continues(continues), strict(only_renderer),
          cells(static_cast<size_t>(c * r)) {}

    Cell& at(int r, int c) { return cells[static_cast<size_t>(r * columns + c)]; }

    void fault(const std::string& what) { faults.push_back(what + " at row " + std::to_string(row + 1)); }

    static constexpr int rgb(int r, int g, int b) { return 1 << 24 | r << 16 | g << 8 | b; }

    // 38 and 48 with 5;N (a palette entry) or 2;R;G;B; i is left on the
    // last number taken.
    int extended_colour(const std::vector<int>& p, size_t& i) {
        if (i + 2 < p.size() && p[i + 1] == 5) {
            i += 2;
            return p[i];
        }
        if (i + 4 < p.size() && p[i + 1] == 2 && p[i + 2] < 256 && p[i + 3] < 256 && p[i + 4] < 256) {
            i += 4;
            return rgb(p[i - 2], p[i - 1], p[i]);
        }
        fault("a cut colour in SGR " + std::to_string(p[i]));
        i = p.size();
        return -1;
    }

    void sgr(const std::vector<int>& p) {
        if (p.empty()) pen = Cell{};
        for (size_t i = 0; i < p.size(); ++i) {
            int n = p[i];
            if (n == 0) pen = Cell{};
            else if (n == 38) pen.fg = extended_colour(p, i);
            else if (n == 48) pen.bg = extended_colour(p, i);
            else if (n >= 30 && n <= 37) pen.fg = n - 30;
            else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
            else if (n >= 40 && n <= 47) pen.bg = n - 40;
            else if (n == 1) pen.bold = true;
            else if (n == 22) pen.bold = false;
            else if (n == 7) pen.reverse = true;
            else if (n == 27) pen.reverse = false;
            else fault("unexpected SGR " + std::to_string(n));
        }
    }

    // Terminals disagree about moves from the pending wrap after the last
    // column; the renderer must not rely on any of them.
    void relative_move() {
        ++relative_moves;
        if (column >= columns) fault("a relative move with a wrap pending");
    }

    void put(char32_t cp) {
        if (column >= columns) {
            if (wrap_continues) ++run_ons;
            else ++wraps;
            column = 0;
            ++row;
        }
        if (row >= rows) return;
        Cell c = pen;
        c.cp = cp;
        at(row, column) = c;
        ++column;
    }

    void clear() {
        Cell blank;
        if (bce) blank.bg = pen.bg;
        for (auto& c : cells) c = blank;
    }

    // One CSI sequence from b[i] (just after ESC [); returns its length.
    size_t csi(const unsigned char* b, size_t n, size_t i) {
        size_t start = i;
        char prefix = 0;
        if (i < n && (b[i] == '?' || b[i] == '>' || b[i] == '<' || b[i] == '=')) prefix = static_cast<char>(b[i++]);
        std::vector<int> p;
        int value = 0;
        bool any = false;
        while (i < n && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
            if (b[i] == ';') { p.push_back(value); value = 0; any = false; }
            else { value = value * 10 + (b[i] - '0'); any = true; }
            ++i;
        }
        if (any || !p.empty()) p.push_back(value);
        if (i >= n) {
            fault("a cut sequence");
            return n - start;
        }
        char final = static_cast<char>(b[i++]);
        size_t length = i - start + 2;
        int p0 = p.empty() ? 0 : p[0];
        if (prefix == 0 && final == 'b') {
            if (repeated == 0) fault("a REP with no glyph just before it");
            bool applies = repeated < 0x80 ? repeats_ascii : repeats_other;
            for (int k = 0; applies && repeated != 0 && k < (p0 > 0 ? p0 : 1); ++k) put(repeated);
            if (applies) last_glyph = repeated;
            bytes.repeats += length;
        } else if (prefix == 0 && final == 'n' && p0 == 6) {
            if (strict) fault("a cursor report asked for");
            answers += "\033[" + std::to_string(row + 1) + ";" + std::to_string(std::min(column, columns - 1) + 1) + "R";
            bytes.modes += length;
        } else if (prefix == '?' && p0 == 25 && (final == 'h' || final == 'l')) {
            cursor_visible = final == 'h';
            bytes.modes += length;
        } else if (prefix != 0 || final == 't') {
            if (strict) fault(std::string("a mode sequence ending ") + final);
            bytes.modes += length;
        } else if (final == 'H') {
            row = std::min((p0 > 0 ? p0 : 1) - 1, rows - 1);
            column = std::min((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1, columns - 1);
            bytes.moves += length;
        } else if (final == 'C' || final == 'D' || final == 'A' || final == 'B') {
            relative_move();
            int k = p0 > 0 ? p0 : 1;
            if (final == 'C') column = std::min(column + k, columns - 1);
            if (final == 'D') column = std::max(std::min(column, columns - 1) - k, 0);
            if (final == 'A') row = std::max(row - k, 0);
            if (final == 'B') row = std::min(row + k, rows - 1);
            bytes.moves += length;
        } else if (final == 'J') {
            if (p0 != 2) fault("a clear other than the whole screen");
            clear();
            bytes.clears += length;
        } else if (final == 'm') {
            sgr(p);
            bytes.colours += length;
        } else {
            fault(std::string("an unexpected sequence ending ") + final);
            bytes.modes += length;
        }
        return i - start;
    }

    void feed(const std::string& s) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data());
        size_t n = s.size();
        for (size_t i = 0; i < n;) {
            if (b[i] == 27) {
                repeated = last_glyph;
                last_glyph = 0;
                if (i + 1 < n && b[i + 1] == '[') {
                    i += 2 + csi(b, n, i + 2);
                    continue;
                }
                // ESC = and ESC >: the keypad's modes.
                if (strict) fault("an escape other than CSI");
                bytes.modes += i + 1 < n ? 2 : 1;
                i += 2;
                continue;
            }
            if (b[i] == '\b' || b[i] == '\r' || b[i] == '\n') {
                last_glyph = 0;
                relative_move();
                if (b[i] == '\b' && column > 0) column = std::min(column, columns) - 1;
                if (b[i] == '\r') column = 0;
                if (b[i] == '\n') {
                    if (row == rows - 1) fault("a line feed on the last row scrolls");
                    else ++row;
                }
                ++bytes.moves;
                ++i;
                continue;
            }
            Utf8Step step = utf8_next(b + i, n - i);
            if (step.status != UTF8_CHARACTER) fault("a byte that is no UTF-8");
            bytes.glyphs += step.length;
            put(step.status == UTF8_CHARACTER ? step.character : UTF8_REPLACEMENT);
            last_glyph = step.status == UTF8_CHARACTER ? step.character : UTF8_REPLACEMENT;
            i += step.length;
        }
    }
};
