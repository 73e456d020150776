#include "console/terminal_screen.h"

#include <cstdio>
#include <vector>

#include "tui/cp437.h"
#include "tui/utf8.h"

namespace {

// The text palette as RGB.
constexpr int TEXT_PALETTE[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

// Text-palette colour -> ANSI colour number (the two orders differ).
constexpr int ANSI_OF[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void rgb_of_entry(int entry, int rgb[3]) {
    if (entry >= 232) {
        rgb[0] = rgb[1] = rgb[2] = 8 + 10 * (entry - 232);
        return;
    }
    static constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
    int i = entry - 16;
    rgb[0] = LEVELS[i / 36];
    rgb[1] = LEVELS[(i / 6) % 6];
    rgb[2] = LEVELS[i % 6];
}

int nearest_entry(int colour) {
    // Entries 0-15 follow the user's theme; 16-255 are fixed.
    int best = 16;
    long best_distance = -1;
    for (int e = 16; e < 256; ++e) {
        int rgb[3];
        rgb_of_entry(e, rgb);
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            long diff = rgb[k] - TEXT_PALETTE[colour][k];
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
    int entry[16];
    PaletteMap() {
        for (int c = 0; c < 16; ++c) entry[c] = nearest_entry(c);
    }
};

const PaletteMap PALETTE_MAP;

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

// SGR parameters that turn colours prev (-1 unknown) into attribute.
void append_colours(std::string& out, int attribute, int prev, ColourDepth depth) {
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    int pfg = prev & 0x0F, pbg = (prev >> 4) & 0x07;
    bool all = prev < 0;
    std::string p;
    if (all) p = "0";
    switch (depth) {
    case COLOURS_256:
        if (all || fg != pfg) add_part(p, "38;5;", PALETTE_MAP.entry[fg]);
        if (all || bg != pbg) add_part(p, "48;5;", PALETTE_MAP.entry[bg]);
        break;
    case COLOURS_16:
        if (all || fg != pfg) add_part(p, "", fg < 8 ? 30 + ANSI_OF[fg] : 90 + ANSI_OF[fg - 8]);
        if (all || bg != pbg) add_part(p, "", 40 + ANSI_OF[bg]);
        break;
    case COLOURS_8:
        if (all ? fg >= 8 : (fg >= 8) != (pfg >= 8)) add_part(p, fg >= 8 ? "1" : "22");
        if (all || (fg & 7) != (pfg & 7)) add_part(p, "", 30 + ANSI_OF[fg & 7]);
        if (all || bg != pbg) add_part(p, "", 40 + ANSI_OF[bg]);
        break;
    case COLOURS_NONE:
        if (all ? fg >= 8 : (fg >= 8) != (pfg >= 8)) add_part(p, fg >= 8 ? "1" : "22");
        if (all ? bg != 0 : (bg != 0) != (pbg != 0)) add_part(p, bg != 0 ? "7" : "27");
        break;
    }
    if (p.empty()) return;
    out += "\033[";
    out += p;
    out += 'm';
}

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

void move_to(ShownScreen& shown, int row, int column, std::string& out) {
    if (shown.row == row && shown.column == column) return;
    int cup_length = 4 + digits(row + 1) + digits(column + 1);
    if (shown.row == row && shown.column >= 0 && column > shown.column &&
        3 + digits(column - shown.column) < cup_length) {
        out += "\033[";
        if (column - shown.column > 1) append_number(out, column - shown.column);
        out += 'C';
    } else {
        out += "\033[";
        if (row != 0 || column != 0) {
            append_number(out, row + 1);
            out += ';';
            append_number(out, column + 1);
        }
        out += 'H';
    }
    shown.row = row;
    shown.column = column;
}

// 0 and 255 (a no-break space) look like a blank and are sent as one.
bool blank(uint8_t c) { return c == ' ' || c == 0 || c == 255; }

bool looks_the_same(const ShownCell& s, const ScreenCell& c) {
    if (!s.known) return false;
    if (blank(s.character) && blank(c.character))
        return (s.attribute & 0x70) == (c.attribute & 0x70);
    return s.character == c.character && s.attribute == c.attribute;
}

void clear_terminal(ShownScreen& shown, const TerminalCaps& caps, int attribute, std::string& out) {
    out += "\033[0m";
    shown.attribute = -1;
    if (attribute >= 0) {
        append_colours(out, attribute, -1, caps.depth);
        shown.attribute = attribute;
    }
    out += "\033[H\033[2J";
    shown.row = shown.column = 0;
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


char32_t right_half(uint8_t c) {
    switch (c) {
    case 176: case 177: case 178: case 219: case 220: case 223:
        return cp437::UNICODE[c];  // shades and blocks go on
    case 196: case 192: case 193: case 194: case 195: case 197: case 218:
    case 199: case 208: case 210: case 211: case 214: case 215:
        return 0x2500;  // a single horizontal line leaves to the right
    case 205: case 198: case 200: case 201: case 202: case 203: case 204:
    case 206: case 207: case 209: case 212: case 213: case 216:
        return 0x2550;  // a double one
    default:
        return U' ';
    }
}

void draw_screen(ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
                 const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], bool cursor_visible, int cursor_x,
                 int cursor_y, std::string& out) {
    if (!shown.valid || shown.showing_note || !same_layout(shown.layout, layout)) {
        // A clear in black leaves every blank black cell already drawn.
        constexpr int CLEAR_ATTRIBUTE = 0x07;
        clear_terminal(shown, caps, caps.back_colour_erase ? CLEAR_ATTRIBUTE : -1, out);
        for (auto& row : shown.cells)
            for (auto& cell : row) cell = {' ', CLEAR_ATTRIBUTE, caps.back_colour_erase};
        shown.layout = layout;
        shown.valid = true;
        shown.showing_note = false;
    }
    int width = layout.wide ? 2 : 1;
    for (int y = 0; y < SCREEN_ROWS; ++y) {
        for (int x = 0; x < layout.mode; ++x) {
            const ScreenCell& cell = screen[y][x];
            ShownCell& was = shown.cells[y][x];
            if (looks_the_same(was, cell)) continue;
            int column = x * width;
            bool last_row = y == layout.rows - 1;
            // Writing the very last cell of a terminal that scrolls there would scroll it.
            bool left_only = caps.wraps_at_last_column && last_row && column + width >= layout.columns;
            if (left_only && width == 1) {
                was = {cell.character, cell.attribute, true};
                continue;
            }
            move_to(shown, y, column, out);
            char32_t right = layout.wide ? right_half(cell.character) : 0;
            bool only_background = blank(cell.character) && (right == 0 || right == U' ');
            if (shown.attribute < 0 || !(only_background && (shown.attribute & 0x70) == (cell.attribute & 0x70))) {
                if (shown.attribute != cell.attribute) append_colours(out, cell.attribute, shown.attribute, caps.depth);
                shown.attribute = cell.attribute;
            }
            cp437::append_utf8(out, blank(cell.character) ? U' ' : cp437::UNICODE[cell.character]);
            if (layout.wide && !left_only) cp437::append_utf8(out, right);
            was = {cell.character, cell.attribute, true};
            shown.column += left_only ? 1 : width;
            if (shown.column >= layout.columns) shown.column = -1;  // wrap pending: position unknown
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
