#include "computer/ai_tags.h"

#include "board/board.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/windows.h"

namespace {

// Slots that are not allied with p, as bits 1..player_count.
unsigned enemy_bits(int p) {
    unsigned bits = 0;
    for (int i = 1; i <= game.player_count; ++i)
        if (allied[p][i] == 0) bits |= 1u << i;
    return bits;
}

// The class of an own unconquered square. Equivalent to looking at the
// enemies one by one in slot order: a conquered enemy square in a main
// direction decides at once, otherwise the strongest contact found wins.
int own_square_tag(int x, int y, unsigned enemies) {
    unsigned conquered_main = 0, any_main = 0, conquered_diagonal = 0, any_diagonal = 0;
    for (int d = 0; d < 8; ++d) {
        const Square& n = board[x + DIRECTIONS[d].dx][y + DIRECTIONS[d].dy];
        // Squares with pocket marks are invisible to the neighbour counts.
        if (n.owner <= 0 || n.owner > MAX_PLAYERS || n.marks != 0) continue;
        unsigned bit = 1u << n.owner;
        if (d < 4) {
            any_main |= bit;
            if (n.conquered) conquered_main |= bit;
        } else {
            any_diagonal |= bit;
            if (n.conquered) conquered_diagonal |= bit;
        }
    }
    if (conquered_main & enemies) return AI_TAG_EXPOSED;
    if (any_main & enemies) return AI_TAG_FRONT;
    if (conquered_diagonal & enemies) return AI_TAG_DIAGONAL_EXPOSED;
    if (any_diagonal & enemies) return AI_TAG_DIAGONAL_FRONT;
    return AI_TAG_INTERIOR;
}

int tag_for(int x, int y, int p, unsigned enemies) {
    const Square& s = board[x][y];
    if (s.conquered || s.owner == 0) return AI_TAG_NONE;
    int o = s.owner;
    if (o > MAX_PLAYERS) return AI_TAG_NONE;  // no such slot: nothing to gain or defend
    if (o == p) return own_square_tag(x, y, enemies);
    if (allied[p][o] != 0) return AI_TAG_NONE;
    if (count_orthogonal(x, y, p, 0) > 0) return AI_TAG_ATTACK;
    if (count_diagonal(x, y, p, 0) > 0 && base_owner_at(x, y) == 0) return AI_TAG_GUERRILLA;
    return AI_TAG_NONE;
}

}  // namespace

int compute_ai_tag(int x, int y, int p) { return tag_for(x, y, p, enemy_bits(p)); }

void classify_all_squares() {
    unsigned enemies[MAX_PLAYERS + 1] = {};
    for (int p = 1; p <= game.player_count; ++p) enemies[p] = enemy_bits(p);
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int p = 1; p <= game.player_count; ++p) set_ai_tag(x, y, p, tag_for(x, y, p, enemies[p]));
}

void init_computer_player() {
    Window window;
    open_framed_window(8, 12, 33, 14, window, "", MESSAGE_BACKGROUND);
    set_foreground(15);
    move_cursor(3, 2);
    print_text("%s", "Tietokonepelin alustus");
    classify_all_squares();
    game.computer_ready = 1;
    close_window(window);
}

void refresh_stale_ai_tags() {
    unsigned enemies[MAX_PLAYERS + 1] = {};
    for (int p = 1; p <= game.player_count; ++p) enemies[p] = enemy_bits(p);
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int p = 1; p <= game.player_count; ++p)
                if (get_ai_tag(x, y, p) == AI_TAG_STALE) set_ai_tag(x, y, p, tag_for(x, y, p, enemies[p]));
}

void refresh_ai_tags_around(int x, int y) {
    for (int p = 1; p <= MAX_PLAYERS; ++p) {
        unsigned enemies = enemy_bits(p);
        if (on_board(x, y)) set_ai_tag(x, y, p, tag_for(x, y, p, enemies));
        for (const Direction& d : DIRECTIONS) {
            int nx = x + d.dx, ny = y + d.dy;
            if (on_board(nx, ny)) set_ai_tag(nx, ny, p, tag_for(nx, ny, p, enemies));
        }
    }
}

void learn_from_human_crosses(int p) {
    if (player[p].player_type != 0) return;
    for (int c = 1; c <= game.cross_count; ++c) {
        int x = crosses[c].x, y = crosses[c].y;
        for (int j = 1; j <= MAX_PLAYERS; ++j)
            if (get_ai_tag(x, y, j) != AI_TAG_NONE) set_ai_value(x, y, j, get_ai_value(x, y, j) + 1);
    }
}

void decay_ai_values() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            for (int p = 1; p <= game.player_count; ++p) set_ai_value(x, y, p, get_ai_value(x, y, p) / 2);
}
