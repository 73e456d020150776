#include "screens/board_display.h"

#include <cstring>

#include "board/board.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"
#include "tui/translation.h"
#include "tui/windows.h"

const MenuBarEntry MENU_BAR[MENU_BAR_ENTRIES + 1] = {
    {0, ""},
    // TRANSLATORS: the menu bar's titles start at columns 3, 18 and 34; the
    // first two at most 14 characters, the last at most 6.
    {3, N_("Toiminta")},
    {18, N_("Asetukset")},
    {34, N_("Apua")},
};

uint8_t cursor_cell_save[2];
BoardPoint sparkle_list[SPARKLE_LIST_SIZE];

namespace {

constexpr int BLACK = 0;
constexpr int BLUE = 1;
constexpr int CYAN = 3;
constexpr int BROWN = 6;
constexpr int LIGHT_GREY = 7;
constexpr int WHITE = 15;

// The slot whose colours the status rows take; a slot number out of range
// (while slots are being removed) falls back to the colourless slot 0.
const PlayerSlot& current_slot() {
    int p = game.current_player;
    return p >= 0 && p <= MAX_PLAYERS ? player[p] : player[0];
}

int panel_colour() { return current_slot().colour_unconquered; }

void print_at(int x, int y, int foreground, int background, const char* text) {
    set_foreground(foreground);
    set_background(background);
    move_cursor(x, y);
    print_text("%s", text);
}

}  // namespace

int square_colour(int x, int y) {
    int owner = square_owner(x, y);
    if (owner < 0 || owner > MAX_PLAYERS) return 0;
    return is_conquered(x, y) ? player[owner].colour_conquered : player[owner].colour_unconquered;
}

void draw_square(int x, int y, int glyph) {
    int owner = square_owner(x, y);
    int colour = square_colour(x, y);
    int marker = base_owner_at(x, y) != 0 ? WHITE : LIGHT_GREY;
    int foreground = BLACK, background = colour;
    switch (glyph) {
    case GLYPH_LAND: foreground = colour; break;
    case GLYPH_WATER: foreground = CYAN; background = BLACK; break;
    case GLYPH_BASE: foreground = colour; background = WHITE; break;
    case GLYPH_CROSS: foreground = marker; break;
    case GLYPH_POCKET: foreground = BLACK; break;
    case GLYPH_BLOCK_FIRST:
    case GLYPH_BLOCK_SECOND:
    case GLYPH_BLOCK_BOTH:
        foreground = marker;
        if (owner == 0) background = BLACK;
        break;
    case GLYPH_BLANK: foreground = BLACK; background = BLACK; break;
    default: break;
    }
    set_foreground(foreground);
    set_background(background);
    move_cursor(x, y);
    put_char(glyph);
}

void draw_board() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            draw_square(x, y, square_owner(x, y) != 0 ? GLYPH_LAND : GLYPH_WATER);
    for (int p = 1; p <= game.player_count; ++p) draw_square(player[p].base_x, player[p].base_y, GLYPH_BASE);
}

void clear_board_area() {
    set_foreground(CYAN);
    set_background(BLACK);
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            move_cursor(x, y);
            put_char(GLYPH_WATER);
        }
}

void draw_round_field() {
    set_foreground(BLACK);
    set_background(panel_colour());
    move_cursor(12, 1);
    print_text("%-3d", game.round_number);
}

void draw_tries_field() {
    set_foreground(BLACK);
    set_background(panel_colour());
    move_cursor(25, 1);
    print_text("%1d", game.tries_left);
}

void draw_crosses_field() {
    // Light grey says that no further cross may be placed.
    bool full = game.cross_count == MAX_CROSSES || game.guerrilla_cross == 1;
    set_foreground(BLACK);
    set_background(full ? WHITE : panel_colour());
    move_cursor(30, 1);
    print_text(tr("Rastit: %1d"), game.cross_count);
}

void draw_square_counts() {
    set_foreground(BLACK);
    for (int p = 1; p <= game.player_count; ++p) {
        set_background(player[p].colour_unconquered);
        move_cursor(4 * p + 9, 2);
        print_text("%4d", player[p].square_count);
    }
}

// The title as drawn; a click finds it by the same text.
const char* menu_bar_title(int entry) { return tr(MENU_BAR[entry].title); }

void draw_menu_titles(int highlight) {
    Viewport caller;
    save_viewport_full(caller);
    set_foreground(BLACK);
    for (int i = 1; i <= MENU_BAR_ENTRIES; ++i) {
        set_background(highlight && i == game.open_menu ? LIGHT_GREY : panel_colour());
        move_cursor(MENU_BAR[i].column, 3);
        print_text("%s", menu_bar_title(i));
    }
    restore_viewport(caller);
}

int menu_bar_entry_at(int column, int row) {
    if (row != 3) return 0;
    for (int i = 1; i <= MENU_BAR_ENTRIES; ++i) {
        int from = MENU_BAR[i].column;
        if (column >= from && column < from + static_cast<int>(std::strlen(menu_bar_title(i)))) return i;
    }
    return 0;
}

namespace {

// TRANSLATORS: the three moves of the move bar, 10 characters each.
const char* const MOVE_LABELS[4] = {"", N_(" Hyökkäys "_cp), N_("  Sissi   "), N_("Puolustus ")};

int move_label_column(int mode) { return 12 * (mode - 1) + 4; }

// The label as drawn; a click finds it by the same text.
const char* move_label_text(int mode) { return tr(MOVE_LABELS[mode]); }

}  // namespace

void draw_move_label(int mode, int selected) {
    if (mode < 1 || mode > 3) return;
    print_at(move_label_column(mode), 25, selected ? WHITE : LIGHT_GREY, BLUE, move_label_text(mode));
}

int move_label_at(int column, int row) {
    if (row != 25) return 0;
    for (int mode = 1; mode <= 3; ++mode) {
        int from = move_label_column(mode);
        if (column >= from && column < from + static_cast<int>(std::strlen(move_label_text(mode)))) return mode;
    }
    return 0;
}

void draw_bottom_line() {
    // 39 blanks: a character in the last cell of the screen would scroll it.
    print_at(1, 25, LIGHT_GREY, BLACK, "                                       ");
    if (game.test_run_active == 1) {
        set_foreground(WHITE);
        move_cursor(1, 25);
        // TRANSLATORS: the bottom row, at most 39 characters with the number.
        print_text(tr("          Testiajo numero: %d"), game.test_games_played + 1);
    } else {
        for (int mode = 1; mode <= 3; ++mode) draw_move_label(mode, 0);
    }
}

void draw_status_panel() {
    Viewport caller;
    save_viewport_full(caller);
    int colour = panel_colour();
    // TRANSLATORS: the status rows, 40 characters each. The round's number
    // is written at column 12 (3 digits), the draws left at 25 and
    // "Rastit: %1d" at 30; the squares' counts at 13-28 of the second row.
    print_at(1, 1, BLACK, colour, tr("  Kierros:      Kerrat:      Rastit:    "));
    print_at(1, 2, BLACK, BROWN, tr("  Vallatut:                             "));
    print_at(1, 3, BLACK, colour, "                                        ");
    if (game.player_count != 0) {
        const char* name = current_slot().name;
        int length = static_cast<int>(strnlen(name, sizeof current_slot().name));
        move_cursor(27 + 2 * game.player_count - length / 2, 2);
        print_text("%.8s", name);
    }
    draw_round_field();
    draw_tries_field();
    draw_crosses_field();
    draw_square_counts();
    draw_menu_titles(0);
    draw_bottom_line();
    restore_viewport(caller);
}

void draw_editor_help_line() {
    // TRANSLATORS: the editor's key-help lines on the bottom row: 39
    // characters each, the keys where they are.
    static const char* const LINES[5] = {
        "",
        N_(" Enter Space 1-4 Ctrl-Enter (Tab=Lisää)"_cp),
        N_("   PgUp PgDw End Ins Del    (Tab=Lisää)"_cp),
        N_("     Ctrl-Home Ctrl-End     (Tab=Lisää)"_cp),
        N_("Ctrl-V Ctrl-O Ctrl-Y Ctrl-A (Tab=Lisää)"_cp),
    };
    int line = game.editor_help_line;
    if (line < 1 || line > 4) line = 1;
    print_at(1, 25, WHITE, BLACK, tr(LINES[line]));
}

void draw_editor_status() {
    int colour = panel_colour();
    // TRANSLATORS: the editor's status rows, 40 characters each; the current
    // player's name is written at column 31 of the second.
    print_at(1, 1, BLACK, colour, tr("       K a r t t a e d i t o r i        "));
    set_background(BROWN);
    move_cursor(1, 2);
    print_text(tr("  Pelaajien LKM: %1d   Pelaaja:           "), game.player_count);
    print_at(1, 3, BLACK, colour, "                                        ");
    if (game.player_count != 0) {
        move_cursor(31, 2);
        print_text("%.8s", current_slot().name);
    }
    draw_editor_help_line();
}

void redraw_all() {
    draw_board();
    draw_status_panel();
}

void flash_square(int x, int y, int glyph, int delay) {
    // Unseen, the blinks would only cost time: the square ends as it would.
    for (int phase = 1; phase <= 25 && !toolkit_settings.unwatched; ++phase) {
        delay_ms(delay);
        draw_square(x, y, phase % 2 == 1 ? glyph : GLYPH_BLANK);
    }
    draw_square(x, y, glyph);
}

void show_cursor_hole(int on) {
    on = on ? 1 : 0;
    if (on == game.cursor_shown || game.cursor_on_board == 0 || toolkit_settings.unwatched) return;
    game.blink_deadline = static_cast<int32_t>(tick_count() + BLINK_PERIOD_TICKS);
    game.cursor_shown = static_cast<int16_t>(on);
    int x = game.cursor_x, y = game.cursor_y;
    if (on) {
        save_rect(x, y, x, y, cursor_cell_save);
        draw_square(x, y, GLYPH_BLANK);
    } else {
        restore_rect(x, y, x, y, cursor_cell_save);
    }
}

void wait_for_key_blinking() {
    // Only a key ends a wait without a blink; the backend wakes for it.
    constexpr int32_t KEY_ONLY_MS = 60000;
    while (!input_pending()) {
        if (!game.cursor_on_board) {
            wait_for_key_or(KEY_ONLY_MS, true);
            continue;
        }
        int32_t now = tick_count();
        if (now > game.blink_deadline) {
            show_cursor_hole(game.cursor_shown ? 0 : 1);
            continue;
        }
        // The first tick past the deadline, rounded up to the millisecond.
        int32_t ticks = game.blink_deadline + 1 - now;
        int32_t ms = static_cast<int32_t>(ticks * 1000 / TICKS_PER_SECOND) + 1;
        wait_for_key_or(ms, true);
    }
}

namespace {

void pick_water_candidate(int& x, int& y) {
    x = random_number() % BOARD_MAX_X + 1;
    y = random_number() % (BOARD_MAX_Y - BOARD_MIN_Y + 1) + BOARD_MIN_Y;
}

}  // namespace

void sparkle_water() {
    int k = 0;
    for (;;) {
        int x, y;
        pick_water_candidate(x, y);
        int misses = 0;
        bool found = true;
        while (square_owner(x, y) != 0 || has_pocket_mark(x, y)) {
            if (++misses > 100) {
                found = false;
                break;
            }
            pick_water_candidate(x, y);
        }
        // Every water square is picked once at most, so k stays below the
        // end entry; the check only guards the list.
        if (!found || k >= BOARD_SQUARES) {
            sparkle_list[k].x = 0;
            return;
        }
        sparkle_list[k].x = static_cast<int16_t>(x);
        sparkle_list[k].y = static_cast<int16_t>(y);
        ++k;
        set_pocket_mark(x, y);
        // Without players there is no colour to light the water with.
        int colour = CYAN;
        if (game.player_count > 0) colour = player[random_number() % game.player_count + 1].colour_unconquered;
        set_foreground(colour);
        set_background(BLACK);
        move_cursor(x, y);
        put_char(GLYPH_WATER);
        delay_ms(5);
    }
}

void unsparkle_water() {
    set_foreground(CYAN);
    set_background(BLACK);
    for (int k = 0; k < SPARKLE_LIST_SIZE && sparkle_list[k].x != 0; ++k) {
        int x = sparkle_list[k].x, y = sparkle_list[k].y;
        clear_marks(x, y);
        move_cursor(x, y);
        put_char(GLYPH_WATER);
        delay_ms(4);
    }
}

void reset_board_display() {
    std::memset(cursor_cell_save, 0, sizeof cursor_cell_save);
    std::memset(sparkle_list, 0, sizeof sparkle_list);
}
