#include "rules/pockets.h"

#include <cstdlib>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "rules/attack.h"
#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/windows.h"

namespace {

// A square is marked when pushed and never pushed twice, so one entry per
// board square is always enough.
BoardPoint flood_stack[BOARD_SQUARES];

constexpr float CUT_OFF_SECONDS = 2.0f;

void mark_stale_around(int x, int y) {
    for (int a = 1; a <= game.player_count; ++a) {
        set_ai_tag(x, y, a, AI_TAG_STALE);
        for (const Direction& d : DIRECTIONS) set_ai_tag(x + d.dx, y + d.dy, a, AI_TAG_STALE);
    }
}

// One division of p's pocket; given counts the squares handed over.
int divide_pocket_counting(int p, int& given) {
    int delay = FIRST_HAND_OVER_FLASH_MS;
    given = 0;
    int left;
    int given_in_sweep;
    do {
        left = 0;
        given_in_sweep = 0;
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
                if (!has_pocket_mark(x, y) || square_owner(x, y) != p) continue;
                int heir = pocket_heir(x, y);
                if (heir == 0) {
                    left = 1;
                    continue;
                }
                count_square_won(p, heir);
                set_owner(x, y, heir);
                clear_conquered(x, y);
                flash_square(x, y, GLYPH_LAND, delay);
                draw_square_counts();
                // Divided squares stay invisible to the counts until the
                // sweep is over, so the pocket is eaten ring by ring.
                pocket_to_ex_pocket(x, y);
                delay = next_hand_over_delay(delay);
                mark_stale_around(x, y);
                ++given_in_sweep;
            }
        }
        clear_ex_pocket_marks();
        given += given_in_sweep;
    } while (given_in_sweep > 0);
    return left ? 0 : 1;
}

void announce_cut_off(int p) {
    char* text = concat3("Pelaajan ", player[p].name, " alueita kepussa.");
    if (!text) return;
    show_message(text, CUT_OFF_SECONDS);
    std::free(text);
}

void show_turn_change_window(Window& window) {
    open_framed_window(13, 12, 29, 14, window, "", MESSAGE_BACKGROUND);
    set_foreground(15);
    move_cursor(3, 2);
    print_text("Vuoro vaihtuu");
}

// Division passes until every pocket is divided or nothing more can be.
void divide_pockets() {
    int previous = 0;     // the player of the division just before
    int idle_passes = 0;  // passes in a row that gave no square away
    for (;;) {
        int failed = 0;
        int ended = 0;
        int given_in_pass = 0;
        for (int i = 1; i <= game.player_count && !ended; ++i) {
            if (!game.pocket_flag[i]) continue;
            show_pocket(i);
            announce_cut_off(i);
            int given = 0;
            if (divide_pocket_counting(i, given)) {
                game.pocket_flag[i] = 0;
            } else {
                failed = 1;
                // The same player failing twice running: nobody else is
                // left to change its pocket's surroundings.
                if (previous == i) ended = 1;
            }
            given_in_pass += given;
            previous = i;
        }
        if (!failed) return;
        idle_passes = given_in_pass ? 0 : idle_passes + 1;
        if (ended || idle_passes >= 2) {
            show_error("Kartassa irrallisia saaria");
            return;
        }
    }
}

}  // namespace

void flood_from_base(int p) {
    int bx = player[p].base_x, by = player[p].base_y;
    if (!on_board(bx, by)) return;
    int top = 0;
    flood_stack[top++] = {static_cast<int16_t>(bx), static_cast<int16_t>(by)};
    set_reach_mark(bx, by, p);
    while (top > 0) {
        BoardPoint at = flood_stack[--top];
        for (const Direction& d : DIRECTIONS) {
            int nx = at.x + d.dx, ny = at.y + d.dy;
            if (is_passable(nx, ny, p) && !has_reach_mark(nx, ny, p)) {
                flood_stack[top++] = {static_cast<int16_t>(nx), static_cast<int16_t>(ny)};
                set_reach_mark(nx, ny, p);
            }
        }
    }
}

void mark_pockets() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            int o = square_owner(x, y);
            if (o != 0 && o != game.current_player && !has_reach_mark(x, y, o)) {
                game.pocket_flag[o] = 1;
                set_pocket_mark(x, y);
            }
        }
    }
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) clear_reach_marks(x, y);
}

void show_pocket(int p) {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            if (square_owner(x, y) == p && has_pocket_mark(x, y)) draw_square(x, y, GLYPH_POCKET);
}

int divide_pocket(int p) {
    int given = 0;
    return divide_pocket_counting(p, given);
}

int pocket_heir(int x, int y) {
    int16_t score[MAX_PLAYERS + 1] = {};
    // A main-direction neighbour weighs twice a diagonal one; marked
    // squares (the pocket itself) never count.
    for (int i = 1; i <= game.player_count; ++i)
        score[i] = static_cast<int16_t>(2 * count_orthogonal(x, y, i, 1) + count_diagonal(x, y, i, 1));
    return pick_highest(score, 1, game.player_count);
}

int pick_highest(const int16_t* values, int first, int last) {
    int highest = -1, at = 0, ties = 0;
    for (int i = first; i <= last; ++i) {
        if (values[i] > highest) {
            highest = values[i];
            at = i;
            ties = 1;
        } else if (values[i] == highest) {
            ++ties;
        }
    }
    if (highest <= 0) return 0;
    if (ties == 1) return at;
    int r = random_number() % ties;
    for (int i = first; i <= last; ++i)
        if (values[i] == highest && r-- == 0) return i;
    return at;
}

void clear_ex_pocket_marks() {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            if (!has_ex_pocket_mark(x, y)) continue;
            clear_ex_pocket_mark(x, y);
            draw_square(x, y, GLYPH_LAND);
        }
    }
}

void change_turn() {
    clear_all_marks();
    for (int p = 1; p <= MAX_PLAYERS; ++p) game.pocket_flag[p] = 0;

    // Closing the window puts the caller's viewport back.
    Window window;
    show_turn_change_window(window);
    for (int i = 1; i <= game.player_count; ++i)
        if (i != game.current_player) flood_from_base(i);
    mark_pockets();
    close_window(window);

    divide_pockets();
    refresh_stale_ai_tags();
}
