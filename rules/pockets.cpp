#include "rules/pockets.h"

#include <bit>
#include <cstdlib>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "rules/attack.h"
#include "rules/board_rows.h"
#include "screens/board_display.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

BoardRows passable_rows(const OwnerRows& owners, int p) {
    BoardRows rows = owners.unconquered_land;
    for (int o = 1; o <= MAX_PLAYERS; ++o)
        if (o == p || allied[o][p] != 0)
            for (size_t row = 0; row < rows.size(); ++row) rows[row] |= owners.land_of[o][row];
    return rows;
}

// Adds to reach every passable square that touches it in one of the eight
// directions, until nothing more can be added. The sweeps go down and up
// in turn, so a line of supply is followed along most of its length in one.
void grow_reach(BoardRows& reach, const BoardRows& passable) {
    for (bool changed = true, down = true; changed; down = !down) {
        changed = false;
        for (int i = 0; i < BOARD_ROWS; ++i) {
            size_t row = static_cast<size_t>(down ? i : BOARD_ROWS - 1 - i);
            RowBits near = reach[row];
            if (row > 0) near |= reach[row - 1];
            if (row + 1 < BOARD_ROWS) near |= reach[row + 1];
            RowBits grown = reach[row] | ((near | near << 1 | near >> 1) & passable[row]);
            // Along the row itself, as far as it stays passable.
            for (RowBits wider = grown; (wider = grown | ((grown << 1 | grown >> 1) & passable[row])) != grown;)
                grown = wider;
            if (grown != reach[row]) {
                reach[row] = grown;
                changed = true;
            }
        }
    }
}

constexpr float CUT_OFF_SECONDS = 2.0f;

void mark_stale_around(int x, int y) {
    for (int a = 1; a <= game.player_count; ++a) {
        set_ai_tag(x, y, a, AI_TAG_STALE);
        for (const Direction& d : DIRECTIONS) set_ai_tag(x + d.dx, y + d.dy, a, AI_TAG_STALE);
    }
}

// The squares p reaches from its base: flood_from_base without the marks.
BoardRows reach_of(const OwnerRows& owners, int p) {
    BoardRows reach{};
    int bx = player[p].base_x, by = player[p].base_y;
    if (!on_board(bx, by)) return reach;
    // The base is reached whatever its state; the rest grows from it.
    reach[row_of(by)] = column_bit(bx);
    grow_reach(reach, passable_rows(owners, p));
    return reach;
}

using SlotRows = BoardRows[MAX_PLAYERS + 1];

// mark_pockets with what every slot reaches given as rows.
void mark_unreached(const OwnerRows& owners, const SlotRows& reach) {
    for (int o = 1; o <= MAX_PLAYERS; ++o) {
        if (o == game.current_player) continue;
        for (int row = 0; row < BOARD_ROWS; ++row) {
            RowBits cut = owners.land_of[o][static_cast<size_t>(row)] & ~reach[o][static_cast<size_t>(row)];
            if (cut) game.pocket_flag[o] = 1;
            for (; cut != 0; cut &= cut - 1) set_pocket_mark(BOARD_MIN_X + std::countr_zero(cut), BOARD_MIN_Y + row);
        }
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
    char* text = compose_message(tr("Pelaajan %s alueita kepussa."), player[p].name);
    if (!text) return;
    show_message(text, CUT_OFF_SECONDS);
    std::free(text);
}

void show_turn_change_window(Window& window) {
    open_framed_window(13, 12, 29, 14, window, "", MESSAGE_BACKGROUND);
    set_foreground(15);
    move_cursor(3, 2);
    // TRANSLATORS: at most 13 characters.
    print_text("%s", tr("Vuoro vaihtuu"));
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
            show_error(tr("Kartassa irrallisia saaria"));
            return;
        }
    }
}

}  // namespace

void (*turn_change_window_hook)() = nullptr;

void flood_from_base(int p) {
    BoardRows reach = reach_of(owner_rows(), p);
    for (int row = 0; row < BOARD_ROWS; ++row)
        for (RowBits bits = reach[static_cast<size_t>(row)]; bits != 0; bits &= bits - 1)
            set_reach_mark(BOARD_MIN_X + std::countr_zero(bits), BOARD_MIN_Y + row, p);
}

void mark_pockets() {
    SlotRows reach{};
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            for (int p = 1; p <= MAX_PLAYERS; ++p)
                if (has_reach_mark(x, y, p)) reach[p][row_of(y)] |= column_bit(x);
            clear_reach_marks(x, y);
        }
    mark_unreached(owner_rows(), reach);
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
    if (turn_change_window_hook) turn_change_window_hook();
    // flood_from_base for each and then mark_pockets, with the reach held
    // in rows rather than marks. The board does not change meanwhile: one
    // scan of it serves all.
    OwnerRows owners = owner_rows();
    SlotRows reach{};
    for (int i = 1; i <= game.player_count; ++i)
        if (i != game.current_player) reach[i] = reach_of(owners, i);
    mark_unreached(owners, reach);
    close_window(window);

    divide_pockets();
    refresh_stale_ai_tags();
}
