// The board of squares, the four player slots with their alliances, the
// crosses of the turn and the global scalars of a game. One of each, in
// static storage for the whole run.
#pragma once

#include <cstdint>

inline constexpr int BOARD_MIN_X = 1;
inline constexpr int BOARD_MAX_X = 40;
inline constexpr int BOARD_MIN_Y = 4;
inline constexpr int BOARD_MAX_Y = 24;
inline constexpr int BOARD_SQUARES = 840;
inline constexpr int MAX_PLAYERS = 4;
inline constexpr int MAX_CROSSES = 6;

// The largest round the round's 16 bits hold (its field shows five digits)
// and the range of square counts that the status panel's fields show
// without running into their neighbours.
inline constexpr int ROUND_NUMBER_MAX = 32767;
inline constexpr int SQUARE_COUNT_MIN = -999;
inline constexpr int SQUARE_COUNT_MAX = 9999;

// Mark bits of pocket detection.
inline constexpr uint8_t EX_POCKET_MARK = 64;
inline constexpr uint8_t POCKET_MARK = 128;

// The computer player's word per square and slot: value low, tag high.
inline constexpr uint16_t AI_VALUE_MASK = 0x0FFF;
inline constexpr int AI_VALUE_MAX = 4095;
inline constexpr int AI_TAG_STALE = 8;

struct Square {
    int16_t owner;      // 0 water, 1..4 the slot owning this land
    int16_t conquered;  // 1 conquered (light colour), 0 unconquered
    uint8_t marks;      // reach marks in bits 0-3, ex-pocket 64, pocket 128
    uint16_t ai_cell[MAX_PLAYERS + 1];  // [1..4]
};

// Indexed directly by screen position; the ring around the board stays
// zero so that a neighbour one step off the board reads as water.
extern Square board[BOARD_MAX_X + 2][BOARD_MAX_Y + 2];

struct PlayerSlot {
    char name[9];
    int16_t colour_unconquered;
    int16_t colour_conquered;
    int16_t player_type;  // 0 human, 1..6 computer strength
    int16_t base_x, base_y;
    int16_t square_count;
};

// player[1..4]; player[0] is the colour pair (0, 0) of water.
extern PlayerSlot player[MAX_PLAYERS + 1];
// allied[i][j], i, j = 1..4; allied[i][i] = 1.
extern int16_t allied[MAX_PLAYERS + 1][MAX_PLAYERS + 1];

struct BoardPoint {
    int16_t x, y;
};

// crosses[1..6] in the order of placing; game.cross_count are valid.
extern BoardPoint crosses[MAX_CROSSES + 1];
// The computer player's ranking of its last plan, best first, [0..5].
extern BoardPoint computer_draw_order[MAX_CROSSES];

struct GameState {
    int16_t frontier_count = 0;
    int16_t game_over = 0;
    int16_t conquest_this_round = 0;
    int16_t test_run_active = 0;
    int16_t test_games_played = 0;
    int16_t base_connection = 1;
    int16_t centre_connection = 0;
    int16_t player_count = 4;
    int16_t map_fixed_size = 150;
    int16_t map_relative_size = 50;
    int16_t computer_delay_ms = 100;
    int16_t cursor_shown = 0;
    int16_t current_player = 1;
    int16_t cross_count = 0;
    int16_t tries_left = 6;
    int16_t round_number = 1;
    int16_t round_starter = 1;
    int16_t guerrilla_cross = 0;
    int16_t computer_ready = 0;
    int16_t cursor_on_board = 1;
    int16_t editor_help_line = 1;
    int16_t open_menu = 1;
    char test_map_name[9] = {};
    int32_t blink_deadline = 0;
    int16_t selected_mode = 0;
    int16_t cursor_x = 0, cursor_y = 0;
    int16_t pocket_flag[MAX_PLAYERS + 1] = {};
    int32_t test_total_rounds = 0;
    int16_t test_wins[MAX_PLAYERS + 1] = {};
};

extern GameState game;

struct Direction {
    int dx, dy;
};
// The four main directions first, then the diagonals.
inline constexpr Direction DIRECTIONS[8] = {
    {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1},
};

// Default tables, indexed by player count and slot.
extern const BoardPoint default_bases[MAX_PLAYERS + 1][MAX_PLAYERS + 1];
extern const int16_t default_colours[MAX_PLAYERS + 1][2];  // unconquered, conquered
extern const char* const default_names[MAX_PLAYERS + 1];

// The reads the computer player and the pocket search make for every
// square many times a turn are defined here, so that they compile inline.
inline int on_board(int x, int y) {
    return x >= BOARD_MIN_X && x <= BOARD_MAX_X && y >= BOARD_MIN_Y && y <= BOARD_MAX_Y;
}
inline int square_owner(int x, int y) { return board[x][y].owner; }
inline int is_conquered(int x, int y) { return board[x][y].conquered; }
void set_owner(int x, int y, int p);
void set_conquered(int x, int y);
void clear_conquered(int x, int y);
int base_owner_at(int x, int y);
inline int is_passable(int x, int y, int p) {
    if (!on_board(x, y)) return 0;
    int owner = board[x][y].owner;
    if (owner == 0) return 0;
    return owner == p || allied[owner][p] != 0 || board[x][y].conquered == 0;
}

inline void set_reach_mark(int x, int y, int p) { board[x][y].marks |= static_cast<uint8_t>(1 << (p - 1)); }
inline int has_reach_mark(int x, int y, int p) { return on_board(x, y) ? (board[x][y].marks >> (p - 1)) & 1 : 0; }
inline void clear_reach_marks(int x, int y) { board[x][y].marks &= 0xF0; }
void set_pocket_mark(int x, int y);
inline int has_pocket_mark(int x, int y) { return on_board(x, y) ? (board[x][y].marks & POCKET_MARK) != 0 : 0; }
void pocket_to_ex_pocket(int x, int y);
void clear_ex_pocket_mark(int x, int y);
inline int has_ex_pocket_mark(int x, int y) {
    return on_board(x, y) ? (board[x][y].marks & EX_POCKET_MARK) != 0 : 0;
}
void clear_marks(int x, int y);
int marks_clear(int x, int y);
void clear_all_marks();

int set_ai_value(int x, int y, int p, int v);
void set_ai_tag(int x, int y, int p, int t);
inline int get_ai_value(int x, int y, int p) { return on_board(x, y) ? board[x][y].ai_cell[p] & AI_VALUE_MASK : 0; }
inline int get_ai_tag(int x, int y, int p) { return on_board(x, y) ? board[x][y].ai_cell[p] >> 12 : 0; }

int count_orthogonal(int x, int y, int who, int any_state);
int count_diagonal(int x, int y, int who, int any_state);

// One square changes hands from slot from to slot to (0 is water): their
// counts follow, each held within what its field shows.
void count_square_won(int from, int to);

void remove_player_slot(int p);
// Exchanges two slots: their records, alliances, squares and computer's
// values. The turn stays with its slot number: slot order decides who
// moves, whoever now sits in the slot.
void swap_player_slots(int a, int b);
void reset_game_state();

// Everything of this file back to its program-start value.
void reset_board_model();
