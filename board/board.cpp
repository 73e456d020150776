/*
 * Holds the single game's state in global tables and offers the basic changes to it. Players are
 * numbered from 1, and 0 means no player, or water as a square's owner. Ownership, conquest,
 * marks, the computer's cells and the square counts are changed separately, so a caller must keep
 * them in step. Removing or swapping players renumbers the tables and the square owners together.
 */
#include "board/board.h"

#include <cstring>
#include <utility>

#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

Square board[BOARD_MAX_X + 2][BOARD_MAX_Y + 2];
PlayerSlot player[MAX_PLAYERS + 1];
int16_t allied[MAX_PLAYERS + 1][MAX_PLAYERS + 1];
BoardPoint crosses[MAX_CROSSES + 1];
BoardPoint computer_draw_order[MAX_CROSSES];
GameState game;

// Indexed by the number of players, then by player: default_bases[3][2] is {20, 7}, the second of
// three.
const BoardPoint default_bases[MAX_PLAYERS + 1][MAX_PLAYERS + 1] = {
    {},
    {},
    {{0, 0}, {11, 14}, {30, 14}, {0, 0}, {0, 0}},
    {{0, 0}, {10, 21}, {20, 7}, {30, 21}, {0, 0}},
    {{0, 0}, {13, 7}, {28, 7}, {28, 21}, {13, 21}},
};

// Each pair is a dark text colour and its bright form, 8 higher.
const int16_t default_colours[MAX_PLAYERS + 1][2] = {{0, 0}, {4, 12}, {1, 9}, {2, 10}, {5, 13}};

const char* const default_names[MAX_PLAYERS + 1] = {
    "", N_("Punainen"), N_("Sininen"), N_("Vihreä"_cp), N_("Violetti"),
};

void set_owner(int x, int y, int p) { board[x][y].owner = static_cast<int16_t>(p); }

// The round's flag is only raised here; clear_conquered does not lower it again.
void set_conquered(int x, int y) {
    board[x][y].conquered = 1;
    game.conquest_this_round = 1;
}

void clear_conquered(int x, int y) { board[x][y].conquered = 0; }

// Slots above player_count are ignored, so a base left in an unused slot is not found.
int base_owner_at(int x, int y) {
    for (int p = 1; p <= game.player_count; ++p)
        if (player[p].base_x == x && player[p].base_y == y) return p;
    return 0;
}

void set_pocket_mark(int x, int y) { board[x][y].marks |= POCKET_MARK; }

void pocket_to_ex_pocket(int x, int y) {
    board[x][y].marks &= static_cast<uint8_t>(~POCKET_MARK);
    board[x][y].marks |= EX_POCKET_MARK;
}

void clear_ex_pocket_mark(int x, int y) {
    board[x][y].marks &= static_cast<uint8_t>(~EX_POCKET_MARK);
    if (board[x][y].marks != 0) show_error(tr("ExKeppuMerk. pois, mutta muu jäi ?!"_cp));
}


void clear_marks(int x, int y) { board[x][y].marks = 0; }
// A square off the board counts as not clear.
int marks_clear(int x, int y) { return on_board(x, y) ? board[x][y].marks == 0 : 0; }

void clear_all_marks() {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) board[x][y].marks = 0;
}

// The value fills the low 12 bits and the tag the top 4, so the tag survives: 5000 written to
// 0x3064 leaves 0x3FFF. Returns the value as stored, or 0 off the board.
int set_ai_value(int x, int y, int p, int v) {
    if (!on_board(x, y)) return 0;
    // A value past 4095 would spill into the tag; it stops there.
    if (v > AI_VALUE_MAX) v = AI_VALUE_MAX;
    if (v < 0) v = 0;
    uint16_t& cell = board[x][y].ai_cell[p];
    cell = static_cast<uint16_t>((cell & ~AI_VALUE_MASK) | v);
    return v;
}

// Leaves the value alone: tag 2 on a value of 100 gives 0x2064.
void set_ai_tag(int x, int y, int p, int t) {
    if (!on_board(x, y)) return;
    uint16_t& cell = board[x][y].ai_cell[p];
    cell = static_cast<uint16_t>((cell & AI_VALUE_MASK) | ((t & 0x0F) << 12));
}


namespace {

// Rule 1 of the neighbour counts: an unmarked square of who, conquered
// unless any state will do.
int counts_for(int x, int y, int who, int any_state) {
    const Square& s = board[x][y];
    return s.marks == 0 && s.owner == who && (s.conquered || any_state);
}

}  // namespace

int count_orthogonal(int x, int y, int who, int any_state) {
    int n = 0;
    for (int d = 0; d < 4; ++d) {
        int nx = x + DIRECTIONS[d].dx, ny = y + DIRECTIONS[d].dy;
        if (on_board(nx, ny)) n += counts_for(nx, ny, who, any_state);
        else n += who == 0;  // the edge of the board counts as water
    }
    return n;
}

// Unlike the orthogonal count, squares past the edge add nothing here, even for water.
int count_diagonal(int x, int y, int who, int any_state) {
    int n = 0;
    for (int d = 4; d < 8; ++d) {
        int nx = x + DIRECTIONS[d].dx, ny = y + DIRECTIONS[d].dy;
        if (on_board(nx, ny)) n += counts_for(nx, ny, who, any_state);
    }
    return n;
}

namespace {

template <typename F>
void for_each_square(F f) {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) f(board[x][y]);
}

}  // namespace

// Either side may be 0, for water, and then only the other player's count changes.
void count_square_won(int from, int to) {
    if (from == to) return;
    if (to >= 1 && to <= MAX_PLAYERS && player[to].square_count < SQUARE_COUNT_MAX) ++player[to].square_count;
    if (from >= 1 && from <= MAX_PLAYERS && player[from].square_count > SQUARE_COUNT_MIN)
        --player[from].square_count;
}

// Moves every later player down one number. player_count is not lowered here: with it already at
// 3, removing 2 of four moves 3 to 2 and 4 to 3, then clears the alliances of 4.
void remove_player_slot(int p) {
    int n = game.player_count;
    // Removing the current player leaves the number before it, so a step forward reaches the one
    // who took its place; for player 1 that is 0.
    if (p <= game.current_player) --game.current_player;
    if (p <= game.round_starter) --game.round_starter;
    for (int i = p; i <= n && i < MAX_PLAYERS; ++i) {
        PlayerSlot& to = player[i];
        const PlayerSlot& from = player[i + 1];
        to.colour_unconquered = from.colour_unconquered;
        to.colour_conquered = from.colour_conquered;
        to.square_count = from.square_count;
        to.player_type = from.player_type;
        std::memcpy(to.name, from.name, sizeof to.name);
        to.base_x = from.base_x;
        to.base_y = from.base_y;
        for (int j = 1; j <= MAX_PLAYERS; ++j) allied[i][j] = allied[i + 1][j];
        for (int j = 1; j <= MAX_PLAYERS; ++j) allied[j][i] = allied[j][i + 1];
        for_each_square([i](Square& s) { s.ai_cell[i] = s.ai_cell[i + 1]; });
    }
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        for (int j = n + 1; j <= MAX_PLAYERS; ++j)
            if (i != j) allied[i][j] = allied[j][i] = 0;
    // Squares still owned by p would now pass to the player who takes that number, so they must be
    // given away beforehand.
    for_each_square([p](Square& s) {
        if (s.owner > p) --s.owner;
    });
}

// Alliances need both rows and columns swapped, since each player is an index on both sides. The
// current player and the round starter keep their numbers.
void swap_player_slots(int a, int b) {
    std::swap(player[a], player[b]);
    for (int j = 1; j <= MAX_PLAYERS; ++j) std::swap(allied[a][j], allied[b][j]);
    for (int j = 1; j <= MAX_PLAYERS; ++j) std::swap(allied[j][a], allied[j][b]);
    for_each_square([a, b](Square& s) {
        std::swap(s.ai_cell[a], s.ai_cell[b]);
        if (s.owner == a) s.owner = static_cast<int16_t>(b);
        else if (s.owner == b) s.owner = static_cast<int16_t>(a);
    });
}

// Leaves owners, conquest, marks, names and bases as they are, so a loaded map survives; the
// computer's cells become stale with value 0.
void reset_game_state() {
    for_each_square([](Square& s) {
        for (int p = 1; p <= MAX_PLAYERS; ++p) s.ai_cell[p] = static_cast<uint16_t>(AI_TAG_STALE << 12);
    });
    for (int p = 1; p <= MAX_PLAYERS; ++p) player[p].square_count = 0;
    game.frontier_count = 0;
    game.tries_left = 6;
    game.round_starter = 1;
    game.current_player = 1;
    game.round_number = 1;
    game.cross_count = 0;
    game.guerrilla_cross = 0;
    game.editor_help_line = 1;
    game.game_over = 0;
    game.computer_ready = 0;
}

// Clears everything, the map and players included, unlike reset_game_state.
void reset_board_model() {
    std::memset(board, 0, sizeof board);
    std::memset(player, 0, sizeof player);
    std::memset(allied, 0, sizeof allied);
    std::memset(crosses, 0, sizeof crosses);
    std::memset(computer_draw_order, 0, sizeof computer_draw_order);
    game = GameState{};
}
