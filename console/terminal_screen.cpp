#include "console/terminal_screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "tui/cp437.h"
#include "tui/glyph_shapes.h"
#include "tui/text_palette.h"
#include "tui/utf8.h"

namespace {

// Text-palette colour -> ANSI colour number (the two orders differ).
constexpr int ANSI_OF[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr void rgb_of_entry(int entry, int rgb[3]) {
    if (entry >= 232) {
        rgb[0] = rgb[1] = rgb[2] = 8 + 10 * (entry - 232);
        return;
    }
    constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
    int i = entry - 16;
    rgb[0] = LEVELS[i / 36];
    rgb[1] = LEVELS[(i / 6) % 6];
    rgb[2] = LEVELS[i % 6];
}

constexpr int nearest_entry(int colour) {
    // Entries 0-15 follow the user's theme; 16-255 are fixed.
    int best = 16;
    long best_distance = -1;
    for (int e = 16; e < 256; ++e) {
        int rgb[3] = {};
        rgb_of_entry(e, rgb);
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const TextColour& t = TEXT_PALETTE[colour];
            long diff = rgb[k] - (k == 0 ? t.red : k == 1 ? t.green : t.blue);
            d += diff * diff;
        }
        if (best_distance < 0 || d < best_distance) {
            best = e;
            best_distance = d;
        }
    }
    return best;
}

struct PaletteMap {
    int entry[16] = {};
    // Worked out by the compiler: at every start it cost as much as the
    // rest of the program's own work before main.
    constexpr PaletteMap() {
        for (int c = 0; c < 16; ++c) entry[c] = nearest_entry(c);
    }
};

constexpr PaletteMap PALETTE_MAP;

void append_number(std::string& out, int n) {
    char buffer[16];
    int len = std::snprintf(buffer, sizeof buffer, "%d", n);
    out.append(buffer, static_cast<size_t>(len));
}

void add_part(std::string& params, const char* text, int n = -1) {
    if (!params.empty()) params += ';';
    params += text;
    if (n >= 0) append_number(params, n);
}

void add_rgb(std::string& params, const char* text, const TextColour& c) {
    add_part(params, text, c.red);
    params += ';';
    append_number(params, c.green);
    params += ';';
    append_number(params, c.blue);
}

// Gives the pen foreground fg (-1: any, for blanks) and background bg with
// the fewest parameters: only what differs, and a reset first while other
// attributes may be set. After a reset bold and reverse are off.
void set_pen(ShownScreen& shown, int fg, int bg, ColourDepth depth, std::string& out) {
    bool reset = !shown.pen_reset;
    int pfg = reset ? -1 : shown.foreground, pbg = reset ? -1 : shown.background;
    bool was_bold = pfg >= 8;  // also when the pen is reset: bold is off
    std::string p;
    if (reset) p = "0";
    switch (depth) {
    case COLOURS_24BIT:
        if (fg >= 0 && fg != pfg) add_rgb(p, "38;2;", TEXT_PALETTE[fg]);
        if (bg != pbg) add_rgb(p, "48;2;", TEXT_PALETTE[bg]);
        break;
    case COLOURS_256:
        if (fg >= 0 && fg != pfg) add_part(p, "38;5;", PALETTE_MAP.entry[fg]);
        if (bg != pbg) add_part(p, "48;5;", PALETTE_MAP.entry[bg]);
        break;
    case COLOURS_16:
        if (fg >= 0 && fg != pfg) add_part(p, "", fg < 8 ? 30 + ANSI_OF[fg] : 90 + ANSI_OF[fg - 8]);
        if (bg != pbg) add_part(p, "", 40 + ANSI_OF[bg]);
        break;
    case COLOURS_8:
        if (fg >= 0 && (fg >= 8) != was_bold) add_part(p, fg >= 8 ? "1" : "22");
        if (fg >= 0 && (pfg < 0 || (fg & 7) != (pfg & 7))) add_part(p, "", 30 + ANSI_OF[fg & 7]);
        if (bg != pbg) add_part(p, "", 40 + ANSI_OF[bg]);
        break;
    case COLOURS_NONE: {
        if (fg >= 0 && (fg >= 8) != was_bold) add_part(p, fg >= 8 ? "1" : "22");
        bool was_reverse = pbg > 0;  // unknown after a reset: off
        if (bg != pbg && (bg != 0) != was_reverse) add_part(p, bg != 0 ? "7" : "27");
        break;
    }
    }
    shown.pen_reset = true;
    if (fg >= 0) shown.foreground = fg;
    else if (reset) shown.foreground = -1;
    shown.background = bg;
    if (p.empty()) return;
    out += "\033[";
    out += p;
    out += 'm';
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n final, the 1 left out as the terminal takes it for granted.
void append_csi(std::string& out, int n, char final) {
    out += "\033[";
    if (n != 1) append_number(out, n);
    out += final;
}

int csi_length(int n) { return n == 1 ? 3 : 3 + digits(n); }

void append_repeated(std::string& out, char c, int n) { out.append(static_cast<size_t>(n), c); }

// Along the row from column `from` to `to`: backspaces or CUB to the left
// (whichever is shorter), CUF to the right, or a carriage return to the
// row's start and CUF from there.
void horizontal_move(int from, int to, std::string& out) {
    if (to == from) return;
    std::string best;
    if (to < from) {
        int n = from - to;
        if (n <= csi_length(n)) append_repeated(best, '\b', n);
        else append_csi(best, n, 'D');
    } else {
        append_csi(best, to - from, 'C');
    }
    std::string home = "\r";
    if (to > 0) append_csi(home, to, 'C');
    out += home.size() < best.size() ? home : best;
}

// From a known position: line feeds or CUD down (shorter of the two), CUU
// up, then along the row.
std::string relative_move(int row0, int column0, int row, int column) {
    std::string m;
    if (row > row0) {
        int n = row - row0;
        if (n <= csi_length(n)) append_repeated(m, '\n', n);
        else append_csi(m, n, 'B');
    } else if (row < row0) {
        append_csi(m, row0 - row, 'A');
    }
    horizontal_move(column0, column, m);
    return m;
}

std::string absolute_move(int row, int column) {
    std::string m = "\033[";
    if (row != 0 || column != 0) append_number(m, row + 1);
    if (column != 0) {
        m += ';';
        append_number(m, column + 1);
    }
    m += 'H';
    return m;
}

void move_to(ShownScreen& shown, int row, int column, std::string& out) {
    if (shown.wrap_pending) {
        // Only the next character may use the pending wrap: where margins
        // hold off the wrap, terminals disagree about relative moves.
        shown.wrap_pending = false;
        if (row == shown.row + 1 && column == 0) {
            shown.row = row;
            shown.column = 0;
            return;
        }
        shown.row = shown.column = -1;
    }
    if (shown.row == row && shown.column == column) return;
    std::string m = absolute_move(row, column);
    if (shown.row >= 0 && shown.column >= 0) {
        std::string r = relative_move(shown.row, shown.column, row, column);
        if (r.size() < m.size()) m = r;
    }
    out += m;
    shown.row = row;
    shown.column = column;
}

// 0 and 255 (a no-break space) look like a blank and are sent as one.
bool blank(uint8_t c) { return c == ' ' || c == 0 || c == 255; }

bool blank_columns(const ShownCell& c) { return c.left == U' ' && (c.right == U' ' || c.right == 0); }

// Blank columns show only their background.
bool looks_the_same(const ShownCell& s, const ShownCell& c) {
    if (!s.known || s.left != c.left || s.right != c.right) return false;
    if (blank_columns(c)) return ((s.attribute ^ c.attribute) & 0x70) == 0;
    return s.attribute == c.attribute;
}

void clear_terminal(ShownScreen& shown, const TerminalCaps& caps, int attribute, std::string& out) {
    shown.pen_reset = false;
    if (attribute >= 0) {
        set_pen(shown, -1, (attribute >> 4) & 0x07, caps.depth, out);
    } else {
        out += "\033[0m";
        shown.pen_reset = true;
        shown.foreground = shown.background = -1;
    }
    out += "\033[H\033[2J";
    shown.row = shown.column = 0;
    shown.wrap_pending = false;
}

void set_cursor_visible(ShownScreen& shown, const TerminalCaps& caps, bool visible, std::string& out) {
    if (shown.cursor_visible == (visible ? 1 : 0)) return;
    out += visible ? caps.cursor_show : caps.cursor_hide;
    shown.cursor_visible = visible ? 1 : 0;
}

bool same_layout(const ScreenLayout& a, const ScreenLayout& b) {
    return a.columns == b.columns && a.rows == b.rows && a.mode == b.mode && a.wide == b.wide;
}

// The note's lines, wrapped at width.
std::vector<std::u32string> wrap_words(const std::u32string& text, int width) {
    std::vector<std::u32string> lines;
    std::u32string line, word;
    auto flush_word = [&] {
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += U' ';
        line += word;
        word.clear();
    };
    for (char32_t c : text) {
        if (c == U' ') flush_word();
        else word += c;
    }
    flush_word();
    if (!line.empty()) lines.push_back(line);
    for (auto& l : lines)
        if (static_cast<int>(l.size()) > width) l.resize(width > 0 ? width : 0);
    return lines;
}

}  // namespace

ScreenLayout layout_for(int columns, int rows, int mode) {
    ScreenLayout l;
    l.columns = columns;
    l.rows = rows;
    l.mode = mode == MODE_80 ? MODE_80 : MODE_40;
    l.wide = l.mode == MODE_40 && columns >= 2 * MODE_40;
    l.fits = rows >= SCREEN_ROWS && columns >= l.mode;
    return l;
}

int palette_entry(int colour) { return PALETTE_MAP.entry[colour & 0x0F]; }

ColourDepth colour_depth(bool known, int colours, bool direct, const char* colorterm) {
    bool says_24bit = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
    if (says_24bit || direct || colours >= (1 << 24)) return COLOURS_24BIT;
    if (!known && colours < 0) colours = 8;
    return colours >= 256 ? COLOURS_256 : colours >= 16 ? COLOURS_16 : colours >= 8 ? COLOURS_8 : COLOURS_NONE;
}


namespace {

constexpr uint8_t NO_ARM = 0, SINGLE_ARM = 1, DOUBLE_ARM = 2;

struct Arms {
    uint8_t left, right;
};

// The horizontal arms of the frame glyphs, as the toolkit states them.
bool line_glyph(uint8_t c) { return is_frame_glyph(c); }
Arms arms_of(uint8_t c) {
    if (!line_glyph(c)) return {NO_ARM, NO_ARM};
    FrameArms a = frame_arms(c);
    return {a.left, a.right};
}
bool vertical_only(uint8_t c) { return c == 179 || c == 186; }
char32_t horizontal_line(uint8_t arm) { return arm == DOUBLE_ARM ? 0x2550 : 0x2500; }

enum Facing { FACING_UNKNOWN, FACING_LEFT, FACING_RIGHT };

// Along the column from a vertical line, through more of it in the same
// colours, to the corner or junction that closes it: one with only a left
// arm ends a right edge, one with only a right arm a left edge.
Facing facing_along(const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], int x, int y, int dy) {
    uint8_t attribute = screen[y][x].attribute;
    for (int k = y + dy; k >= 0 && k < SCREEN_ROWS; k += dy) {
        const ScreenCell& c = screen[k][x];
        if (c.attribute != attribute) return FACING_UNKNOWN;
        if (vertical_only(c.character)) continue;
        Arms a = arms_of(c.character);
        if (a.left && !a.right) return FACING_RIGHT;
        if (a.right && !a.left) return FACING_LEFT;
        return FACING_UNKNOWN;
    }
    return FACING_UNKNOWN;
}

// Whether a vertical line is the right edge of its frame: its corners say,
// and where they are hidden or disagree, the side of its own background is
// the inside.
bool faces_right(const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], int columns, int x, int y) {
    Facing up = facing_along(screen, x, y, -1), down = facing_along(screen, x, y, 1);
    if (up != FACING_UNKNOWN && (down == FACING_UNKNOWN || down == up)) return up == FACING_RIGHT;
    if (down != FACING_UNKNOWN && up == FACING_UNKNOWN) return down == FACING_RIGHT;
    int background = screen[y][x].attribute & 0x70;
    bool inside_left = x > 0 && (screen[y][x - 1].attribute & 0x70) == background;
    bool inside_right = x + 1 < columns && (screen[y][x + 1].attribute & 0x70) == background;
    return inside_left && !inside_right;
}

ShownCell drawn_cell(const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], const ScreenLayout& layout, int x, int y) {
    const ScreenCell& cell = screen[y][x];
    if (layout.wide) {
        WideGlyph g = wide_glyph(screen, layout.mode, x, y);
        return {g.left, g.right, cell.attribute, true};
    }
    return {blank(cell.character) ? U' ' : cp437::UNICODE[cell.character], 0, cell.attribute, true};
}

void append_columns(const ShownCell& c, bool left_only, std::string& out) {
    cp437::append_utf8(out, c.left);
    if (c.right != 0 && !left_only) cp437::append_utf8(out, c.right);
}

// Blank cells between the cursor and column of row y, unchanged and of the
// pen's background, are shorter to write again than to move over.
void fill_short_gap(ShownScreen& shown, int y, int column, int width, std::string& out) {
    if (shown.wrap_pending || shown.row != y || shown.column < 0 || shown.column >= column) return;
    if (shown.column % width != 0 || !shown.pen_reset) return;
    int gap = column - shown.column;
    std::string move;
    horizontal_move(shown.column, column, move);
    if (gap >= static_cast<int>(move.size())) return;
    for (int x = shown.column / width; x < column / width; ++x) {
        const ShownCell& c = shown.cells[y][x];
        if (!c.known || !blank_columns(c) || ((c.attribute >> 4) & 0x07) != shown.background) return;
    }
    append_repeated(out, ' ', gap);
    shown.column = column;
}

bool repeatable(const ShownCell& c, const TerminalCaps& caps) {
    if (c.right != 0 && c.right != c.left) return false;  // one glyph in every column
    return c.left < 0x80 ? caps.repeats_ascii : caps.repeats_other;
}

// Cells that one glyph in one pen draws alike.
bool same_run(const ShownCell& a, const ShownCell& b) {
    if (a.left != b.left || a.right != b.right) return false;
    if (blank_columns(a)) return ((a.attribute ^ b.attribute) & 0x70) == 0;
    return a.attribute == b.attribute;
}

int utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// How many cells after x of row y one REP can draw with the glyph of x
// written once: those that look as x does, up to the last of them that
// changed, none in the terminal's last column (terminals differ about the
// wrap there). -1 where REP would not be shorter than the glyphs themselves.
int repeat_run(const ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
               const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], int x, int y, const ShownCell& first) {
    int width = layout.wide ? 2 : 1;
    if (!repeatable(first, caps) || (x + 1) * width >= layout.columns) return -1;
    int run = 0, changed = 0;
    for (int k = x + 1; k < layout.mode && (k + 1) * width < layout.columns; ++k) {
        ShownCell c = drawn_cell(screen, layout, k, y);
        if (!same_run(first, c)) break;
        ++run;
        if (!looks_the_same(shown.cells[y][k], c)) changed = run;
    }
    int repeated = (changed + 1) * width - 1;
    return repeated * utf8_length(first.left) > csi_length(repeated) ? changed : -1;
}

}  // namespace

WideGlyph wide_glyph(const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], int columns, int x, int y) {
    uint8_t c = screen[y][x].character;
    if (blank(c)) return {U' ', U' '};
    char32_t g = cp437::UNICODE[c];
    switch (c) {
    case 176: case 177: case 178: case 219: case 220: case 223:
        return {g, g};  // shades and blocks go on
    default: break;
    }
    if (!line_glyph(c)) return {g, U' '};
    Arms a = arms_of(c);
    if (a.right) return {g, horizontal_line(a.right)};
    if (a.left) return {horizontal_line(a.left), g};
    return faces_right(screen, columns, x, y) ? WideGlyph{U' ', g} : WideGlyph{g, U' '};
}

void forget_terminal_state(ShownScreen& shown) {
    shown.valid = false;
    shown.showing_note = false;
    shown.pen_reset = false;
    shown.foreground = shown.background = -1;
    shown.row = shown.column = -1;
    shown.wrap_pending = false;
    shown.cursor_visible = -1;
}

void draw_screen(ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
                 const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], bool cursor_visible, int cursor_x,
                 int cursor_y, std::string& out) {
    if (!shown.valid || shown.showing_note || !same_layout(shown.layout, layout)) {
        // A clear in black leaves every blank black cell already drawn.
        constexpr int CLEAR_ATTRIBUTE = 0x07;
        clear_terminal(shown, caps, caps.back_colour_erase ? CLEAR_ATTRIBUTE : -1, out);
        char32_t right = layout.wide ? U' ' : 0;
        for (auto& row : shown.cells)
            for (auto& cell : row) cell = {U' ', right, CLEAR_ATTRIBUTE, caps.back_colour_erase};
        shown.layout = layout;
        shown.valid = true;
        shown.showing_note = false;
    }
    int width = layout.wide ? 2 : 1;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        ShownCell next = drawn_cell(screen, layout, 0, y);
        for (int x = 0; x < layout.mode; ++x) {
            ShownCell want = next;
            if (x + 1 < layout.mode) next = drawn_cell(screen, layout, x + 1, y);
            ShownCell& was = shown.cells[y][x];
            if (looks_the_same(was, want)) continue;
            int column = x * width;
            bool last_row = y == layout.rows - 1;
            // Writing the very last cell of a terminal that scrolls there would scroll it.
            bool left_only = caps.wraps_at_last_column && last_row && column + width >= layout.columns;
            if (left_only && width == 1) {
                was = want;
                continue;
            }
            fill_short_gap(shown, y, column, width, out);
            move_to(shown, y, column, out);
            int fg = want.attribute & 0x0F, bg = (want.attribute >> 4) & 0x07;
            if (blank_columns(want)) {
                // Only the background shows; the next cell may tell the
                // foreground to set in the same sequence.
                fg = -1;
                bool next_needs = x + 1 < layout.mode && !blank_columns(next) &&
                                  !looks_the_same(shown.cells[y][x + 1], next) &&
                                  ((next.attribute >> 4) & 0x07) == bg;
                if (bg != shown.background || !shown.pen_reset)
                    if (next_needs) fg = next.attribute & 0x0F;
            }
            if (!shown.pen_reset || bg != shown.background || (fg >= 0 && fg != shown.foreground))
                set_pen(shown, fg, bg, caps.depth, out);
            int run = left_only ? -1 : repeat_run(shown, layout, caps, screen, x, y, want);
            if (run >= 0) {
                // The glyph once, then REP of every column after it.
                cp437::append_utf8(out, want.left);
                append_csi(out, (run + 1) * width - 1, 'b');
                for (int k = x + 1; k <= x + run; ++k) shown.cells[y][k] = drawn_cell(screen, layout, k, y);
                was = want;
                shown.column += (run + 1) * width;
                x += run;
                if (x + 1 < layout.mode) next = drawn_cell(screen, layout, x + 1, y);
            } else {
                append_columns(want, left_only, out);
                was = want;
                shown.column += left_only ? 1 : width;
            }
            if (shown.column >= layout.columns) {
                if (caps.wrap_continues) shown.wrap_pending = true;
                else shown.column = -1;  // wrap pending: position unknown
            }
        }
    }
    bool show = cursor_visible && cursor_x >= 1 && cursor_x <= layout.mode && cursor_y >= 1 &&
                cursor_y <= SCREEN_ROWS;
    if (show) move_to(shown, cursor_y - 1, (cursor_x - 1) * width, out);
    set_cursor_visible(shown, caps, show, out);
}

void draw_size_note(ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
                    std::string& out) {
    clear_terminal(shown, caps, -1, out);
    char now[64];
    std::snprintf(now, sizeof now, "(%d x %d)", layout.columns, layout.rows);
    std::string finnish = std::string("Ikkuna on liian pieni ") + now + ". Tarvitaan 80 x 25" +
                          (layout.mode == MODE_40 ? " (vähintään 40 x 25)." : ".");
    std::string english = std::string("The terminal is too small ") + now + ": it needs 80 x 25" +
                          (layout.mode == MODE_40 ? " (40 x 25 at the least)." : ".");
    std::vector<std::u32string> lines = wrap_words(utf8_widen(finnish), layout.columns);
    lines.push_back(U"");
    for (auto& l : wrap_words(utf8_widen(english), layout.columns)) lines.push_back(l);
    int top = (layout.rows - static_cast<int>(lines.size())) / 2;
    if (top < 0) top = 0;
    for (int i = 0; i < static_cast<int>(lines.size()) && top + i < layout.rows; ++i) {
        if (lines[i].empty()) continue;
        int left = (layout.columns - static_cast<int>(lines[i].size())) / 2;
        move_to(shown, top + i, left > 0 ? left : 0, out);
        for (char32_t c : lines[i]) cp437::append_utf8(out, c);
        shown.column = -1;
    }
    set_cursor_visible(shown, caps, false, out);
    shown.layout = layout;
    shown.showing_note = true;
    shown.valid = false;
}
