#include "computer/ai_tags.h"

#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

// Slots that are not allied with p, as bits 1..player_count.
unsigned enemy_bits(int p) {
    unsigned bits = 0;
    for (int i = 1; i <= game.player_count; ++i)
        if (allied[p][i] == 0) bits |= 1u << i;
    return bits;
}

// The unmarked neighbours of a square by owner, as bits 1..4, in the four
// main directions and on the diagonals: all that the tags of the square
// for every slot depend on besides its own owner and state.
struct Contacts {
    unsigned conquered_main = 0, any_main = 0, conquered_diagonal = 0, any_diagonal = 0;
};

Contacts contacts_of(int x, int y) {
    Contacts c;
    for (int d = 0; d < 8; ++d) {
        const Square& n = board[x + DIRECTIONS[d].dx][y + DIRECTIONS[d].dy];
        // Squares with pocket marks are invisible to the neighbour counts.
        if (n.owner <= 0 || n.owner > MAX_PLAYERS || n.marks != 0) continue;
        unsigned bit = 1u << n.owner;
        if (d < 4) {
            c.any_main |= bit;
            if (n.conquered) c.conquered_main |= bit;
        } else {
            c.any_diagonal |= bit;
            if (n.conquered) c.conquered_diagonal |= bit;
        }
    }
    return c;
}

// The class of an own unconquered square. Equivalent to looking at the
// enemies one by one in slot order: a conquered enemy square in a main
// direction decides at once, otherwise the strongest contact found wins.
int own_square_tag(const Contacts& c, unsigned enemies) {
    if (c.conquered_main & enemies) return AI_TAG_EXPOSED;
    if (c.any_main & enemies) return AI_TAG_FRONT;
    if (c.conquered_diagonal & enemies) return AI_TAG_DIAGONAL_EXPOSED;
    if (c.any_diagonal & enemies) return AI_TAG_DIAGONAL_FRONT;
    return AI_TAG_INTERIOR;
}

// The tag of (x, y) for p, the square's contacts known.
int tag_from(const Contacts& c, int x, int y, int p, unsigned enemies) {
    const Square& s = board[x][y];
    if (s.conquered || s.owner == 0) return AI_TAG_NONE;
    int o = s.owner;
    if (o > MAX_PLAYERS) return AI_TAG_NONE;  // no such slot: nothing to gain or defend
    if (o == p) return own_square_tag(c, enemies);
    if (allied[p][o] != 0) return AI_TAG_NONE;
    // Conquered squares of p next to it: an attack, or through a corner a
    // guerrilla attack (never on a base).
    unsigned mine = 1u << p;
    if (c.conquered_main & mine) return AI_TAG_ATTACK;
    if ((c.conquered_diagonal & mine) && base_owner_at(x, y) == 0) return AI_TAG_GUERRILLA;
    return AI_TAG_NONE;
}

// The contacts of a square whose tags depend on them: an unconquered land
// square; none for the rest, which needs no look at its neighbours.
Contacts square_contacts(int x, int y) {
    const Square& s = board[x][y];
    if (s.conquered || s.owner <= 0 || s.owner > MAX_PLAYERS) return Contacts{};
    return contacts_of(x, y);
}

// Whether cell[1..players] holds a stale tag. The board is scanned for
// them at every turn end, so the four tags are looked at in one word (the
// lane of slot p is bits 16 (p - 1) and up, as the cells lie in memory on
// the little-endian machines the game runs on).
bool any_stale(const uint16_t* cell, int players) {
    constexpr uint64_t EACH = 0x0001000100010001ull;
    constexpr uint64_t TAG = EACH * 0xF000, STALE = EACH * (AI_TAG_STALE << 12);
    uint64_t lanes = players >= MAX_PLAYERS ? ~0ull : (1ull << (16 * players)) - 1;
    uint64_t word;
    std::memcpy(&word, cell + 1, sizeof word);
    // A lane's nibble is 0 where the tag is stale; the lanes of slots
    // beyond players are made nonzero.
    uint64_t nibbles = ((((word & TAG) ^ STALE) | (~lanes & EACH * 0x1000)) >> 12) & EACH * 0xF;
    // Adding 0x7FFF sets a lane's top bit exactly when its nibble is not 0.
    return ((nibbles + EACH * 0x7FFF) & EACH * 0x8000) != EACH * 0x8000;
}

int tag_for(int x, int y, int p, unsigned enemies) {
    return tag_from(square_contacts(x, y), x, y, p, enemies);
}

// Every slot's tag of one square, its neighbours read once.
void refresh_square(int x, int y, int last_slot, const unsigned* enemies) {
    Contacts c = square_contacts(x, y);
    for (int p = 1; p <= last_slot; ++p) set_ai_tag(x, y, p, tag_from(c, x, y, p, enemies[p]));
}

}  // namespace

int compute_ai_tag(int x, int y, int p) { return tag_for(x, y, p, enemy_bits(p)); }

void classify_all_squares() {
    unsigned enemies[MAX_PLAYERS + 1] = {};
    for (int p = 1; p <= game.player_count; ++p) enemies[p] = enemy_bits(p);
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) refresh_square(x, y, game.player_count, enemies);
}

void init_computer_player() {
    Window window;
    open_framed_window(8, 12, 33, 14, window, "", MESSAGE_BACKGROUND);
    set_foreground(15);
    move_cursor(3, 2);
    print_text("%s", tr("Tietokonepelin alustus"));
    classify_all_squares();
    game.computer_ready = 1;
    close_window(window);
}

void refresh_stale_ai_tags() {
    unsigned enemies[MAX_PLAYERS + 1] = {};
    for (int p = 1; p <= game.player_count; ++p) enemies[p] = enemy_bits(p);
    int players = game.player_count;
    // A tag depends on the board alone, never on other tags: any order
    // of the squares gives the same tags; this one follows the memory.
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            const uint16_t* cell = board[x][y].ai_cell;
            if (!any_stale(cell, players)) continue;
            Contacts c = square_contacts(x, y);
            for (int p = 1; p <= players; ++p)
                if ((cell[p] >> 12) == AI_TAG_STALE) set_ai_tag(x, y, p, tag_from(c, x, y, p, enemies[p]));
        }
}

void refresh_ai_tags_around(int x, int y) {
    unsigned enemies[MAX_PLAYERS + 1] = {};
    for (int p = 1; p <= MAX_PLAYERS; ++p) enemies[p] = enemy_bits(p);
    // Each square's tags for all slots together: no tag depends on another.
    if (on_board(x, y)) refresh_square(x, y, MAX_PLAYERS, enemies);
    for (const Direction& d : DIRECTIONS)
        if (on_board(x + d.dx, y + d.dy)) refresh_square(x + d.dx, y + d.dy, MAX_PLAYERS, enemies);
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
