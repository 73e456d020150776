/*
 * Fills an emptied board with land for the players and shows the squares as they are taken.
 * generate_random_map resets the game and the board, then grow_land lays the bases and optional
 * strips, lists the coastal water, and repeatedly picks a random listed square, claims it and
 * lists its newly coastal neighbours. The frontier list and unclaimed_squares are shared by these
 * steps and must agree with the board, so the steps cannot change places.
 */
#include "maps/map_generator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/random.h"

int16_t unclaimed_squares = BOARD_SQUARES;
BoardPoint growth_frontier[BOARD_SQUARES + 1];

namespace {

// Takes one water square off the count; squares that were land already
// (two bases on one square) are not counted twice.
void claim_if_water(int x, int y, int owner) {
    if (!on_board(x, y) || square_owner(x, y) != 0) return;
    claim_square(x, y, owner);
    --unclaimed_squares;
}

// The list is 1-based, so the count is raised before the store and slot 0 stays unused. A full
// list drops the square silently.
void append_frontier(int x, int y) {
    if (game.frontier_count >= BOARD_SQUARES) return;
    ++game.frontier_count;
    growth_frontier[game.frontier_count] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

void clear_board_for_map() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            clear_conquered(x, y);
            set_owner(x, y, 0);
        }
    unclaimed_squares = BOARD_SQUARES;
}

// Does not touch unclaimed_squares: the caller lowers it, and only for a square that was water.
void claim_square(int x, int y, int owner) {
    set_owner(x, y, owner);
    clear_conquered(x, y);
    draw_square(x, y, GLYPH_LAND);
    delay_ms(GROWTH_DELAY_MS);
}

// Walks n equal steps, n being the rounded length, and claims the water it lands on. The start
// square is not claimed. From (10, 5) to (13, 9) n is 5 and the steps are 0.6 and 0.8, giving (11,
// 6), (11, 7), (12, 7), (12, 8) and (13, 9).
void draw_land_line(int x1, int y1, int x2, int y2, int owner) {
    int dx = x2 - x1, dy = y2 - y1;
    int n = static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy)) + 0.5f);
    // The ends coincide, as when a base is itself the centre; going on would divide by zero.
    if (n == 0) return;
    // Single precision on purpose: the strips must land on the same squares
    // as they always have.
    float sx = static_cast<float>(dx) / static_cast<float>(n);
    float sy = static_cast<float>(dy) / static_cast<float>(n);
    float fx = static_cast<float>(x1), fy = static_cast<float>(y1);
    for (int i = 0; i < n; ++i) {
        fy = fy + sy;
        fx = fx + sx;
        int x = static_cast<int>(static_cast<double>(fx) + 0.5);
        int y = static_cast<int>(static_cast<double>(fy) + 0.5);
        claim_if_water(x, y, owner);
    }
}

BoardPoint centre_of_bases() {
    int n = game.player_count;
    if (n <= 0) return {0, 0};
    int sx = 0, sy = 0;
    for (int i = 1; i <= n; ++i) {
        sx += player[i].base_x;
        sy += player[i].base_y;
    }
    return {static_cast<int16_t>(sx / n), static_cast<int16_t>(sy / n)};
}

void lay_bases_and_links() {
    int n = game.player_count;
    // All bases go down before any strip. Strips take only water, so none can run over a base.
    for (int i = 1; i <= n; ++i) {
        int x = player[i].base_x, y = player[i].base_y;
        if (!on_board(x, y)) continue;  // a slot without a base has nothing to lay
        if (square_owner(x, y) == 0) --unclaimed_squares;
        set_owner(x, y, i);
        clear_conquered(x, y);
        draw_square(x, y, GLYPH_BASE);
    }
    if (game.centre_connection) {
        BoardPoint c = centre_of_bases();
        for (int i = 1; i <= n; ++i) draw_land_line(player[i].base_x, player[i].base_y, c.x, c.y, i);
    }
    if (game.base_connection) {
        for (int i = 1; i <= n; ++i) {
            // The players form a ring: with three, the pairs are 1-2, 2-3 and 3-1.
            int j = i % n + 1;
            const PlayerSlot& a = player[i];
            const PlayerSlot& b = player[j];
            int mx = (a.base_x + b.base_x) / 2, my = (a.base_y + b.base_y) / 2;
            int di = std::abs(a.base_x - mx) + std::abs(a.base_y - my);
            int dj = std::abs(b.base_x - mx) + std::abs(b.base_y - my);
            // The midpoint is truncated, so one base can be nearer to it. That one draws first and
            // gets the shared square: for x = 3 and x = 8 on one row the midpoint is 5, the first
            // base takes 4 and 5, the other 7 and 6.
            if (di <= dj) {
                draw_land_line(a.base_x, a.base_y, mx, my, i);
                draw_land_line(b.base_x, b.base_y, mx, my, j);
            } else {
                draw_land_line(b.base_x, b.base_y, mx, my, j);
                draw_land_line(a.base_x, a.base_y, mx, my, i);
            }
        }
    }
}

void seed_frontier() {
    game.frontier_count = 0;
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
            if (square_owner(x, y) == 0 && count_orthogonal(x, y, 0, 1) < 4) append_frontier(x, y);
}

BoardPoint pick_frontier_square(int& owner) {
    owner = 0;
    if (game.frontier_count <= 0) return {0, 0};
    int k = random_number() % game.frontier_count + 1;
    BoardPoint square = growth_frontier[k];
    // The last entry fills the gap, which keeps the list dense; its order does not matter because
    // picks are random.
    growth_frontier[k] = growth_frontier[game.frontier_count];
    --game.frontier_count;
    int best = 0;
    for (int p = 1; p <= game.player_count; ++p) {
        int c = count_orthogonal(square.x, square.y, p, 1);
        // A later player with an equal count replaces the holder on a coin toss, so of three tied
        // players the last wins half the time and the others a quarter each.
        if (c > best || (c == best && random_number() % 2 == 1)) {
            owner = p;
            best = c;
        }
    }
    return square;
}

void extend_frontier(int x, int y) {
    for (int d = 0; d < 4; ++d) {
        int nx = x + DIRECTIONS[d].dx, ny = y + DIRECTIONS[d].dy;
        // On the board first: the counts look one step further out.
        if (on_board(nx, ny) && square_owner(nx, ny) == 0 && count_orthogonal(nx, ny, 0, 1) == 3)
            append_frontier(nx, ny);
    }
}

void grow_land() {
    lay_bases_and_links();
    seed_frontier();
    // With 4 players, a relative size of 100 and a fixed size of 50 this is 450 squares at most,
    // on top of the bases and strips.
    int steps = game.player_count * game.map_relative_size + game.map_fixed_size;
    for (int step = 1; step <= steps && unclaimed_squares != 0 && game.frontier_count != 0; ++step) {
        int owner;
        BoardPoint s = pick_frontier_square(owner);
        // A frontier square always borders some player's land; the test
        // only keeps a damaged board from being painted with water.
        if (owner == 0) continue;
        claim_square(s.x, s.y, owner);
        --unclaimed_squares;
        extend_frontier(s.x, s.y);
    }
}

void generate_random_map() {
    reset_game_state();
    draw_status_panel();
    clear_board_for_map();
    clear_board_area();
    grow_land();
}

void reset_map_generator() {
    unclaimed_squares = BOARD_SQUARES;
    std::memset(growth_frontier, 0, sizeof growth_frontier);
}
