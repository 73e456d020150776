// Drawing the virtual screen on a terminal: what the terminal shows is
// remembered, so that each present sends only the cells that changed.
#pragma once

#include <cstdint>
#include <string>

#include "tui/console.h"

// How many colours the terminal can show.
enum ColourDepth {
    COLOURS_NONE = 0,   // monochrome: bold for bright, reverse for a background
    COLOURS_8 = 8,      // the ANSI eight, bold for the bright ones
    COLOURS_16 = 16,    // the ANSI sixteen (their shades follow the user's theme)
    COLOURS_256 = 256,  // the fixed part of the 256 palette: the text palette's nearest
    COLOURS_24BIT = 1 << 24,  // red, green and blue: the text palette exactly
};

// What the terminal says of its colours: known, whether it has a
// description; colours, its terminfo colors (-1 none); direct, terminfo's
// RGB or Tc flag; colorterm, $COLORTERM (or nullptr).
ColourDepth colour_depth(bool known, int colours, bool direct, const char* colorterm);

struct TerminalCaps {
    ColourDepth depth = COLOURS_256;
    bool back_colour_erase = true;   // a clear fills with the current background
    bool wraps_at_last_column = false;  // am without xenl: the last cell scrolls
    // am with xenl: after the last column the next character goes to the
    // start of the next row, so a row can run on into the next.
    bool wrap_continues = false;
    // REP (CSI n b) repeats the glyph just written, where the terminal was
    // seen to apply it: to ASCII, and to the other glyphs (tmux, for one,
    // repeats only ASCII).
    bool repeats_ascii = false;
    bool repeats_other = false;
    std::string cursor_hide = "\033[?25l";
    std::string cursor_show = "\033[?25h";
    std::string bell = "\a";
};

// Where the virtual screen goes: the terminal's size and the mode decide.
struct ScreenLayout {
    int columns = 0, rows = 0;  // of the terminal
    int mode = MODE_40;
    bool wide = false;  // 40-column mode with two terminal columns per cell
    bool fits = false;  // the terminal is large enough for the mode
};

ScreenLayout layout_for(int columns, int rows, int mode);

// What the terminal shows in the column(s) of one cell.
struct ShownCell {
    char32_t left, right;  // right: 0 in a layout of one column per cell
    uint8_t attribute;
    bool known;
};

// What the terminal shows now.
struct ShownScreen {
    ScreenLayout layout;
    bool valid = false;  // false: the next draw clears and repaints everything
    ShownCell cells[SCREEN_ROWS][MAX_SCREEN_COLUMNS];
    int foreground = -1, background = -1;  // the pen's colours, -1 unknown
    bool pen_reset = false;       // no attribute but the colours is set
    int row = -1, column = -1;    // terminal cursor (0-based), -1 unknown
    bool wrap_pending = false;    // at row's end after its last column (xenl)
    int cursor_visible = -1;      // -1 unknown
    bool showing_note = false;    // the "too small" note is up
};

// A resumed terminal: what it shows, its pen and cursor are all unknown.
void forget_terminal_state(ShownScreen& shown);

// The 256-palette entry (16..255) nearest to a text-palette colour 0-15.
int palette_entry(int colour);

// Appends to out what brings the terminal from shown to the virtual screen
// (the cells of layout.mode columns), with the hardware cursor. A layout
// other than shown's, or an invalid shown, repaints everything.
void draw_screen(ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
                 const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], bool cursor_visible, int cursor_x,
                 int cursor_y, std::string& out);

// A terminal too small for the mode: a note of the size needed instead.
void draw_size_note(ShownScreen& shown, const ScreenLayout& layout, const TerminalCaps& caps,
                    std::string& out);

// The two terminal columns of cell (x, y) (0-based) in a layout of two
// columns per cell. A line drawing glyph sits in the half that faces out of
// its frame and its horizontal arms go on through the other half; blocks and
// shades fill both halves; anything else is followed by a blank.
struct WideGlyph {
    char32_t left, right;
};
WideGlyph wide_glyph(const ScreenCell (*screen)[MAX_SCREEN_COLUMNS], int columns, int x, int y);
