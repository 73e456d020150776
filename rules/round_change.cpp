/*
 * Hands a surrendering player's land over, tests whether play can go on, and starts the next
 * round. The two tests only read the board and the alliances, while surrender and change_round
 * alter the shared game state and redraw as they go. In a round change the squares are reset
 * first, which makes their computer-player tags stale, and the tags are then refreshed.
 */
#include "rules/round_change.h"

#include <cstdlib>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "rules/attack.h"
#include "rules/board_rows.h"
#include "screens/board_display.h"
#include "tui/clock.h"
#include "tui/cp437.h"
#include "tui/helpers.h"
#include "tui/messages.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

constexpr float SURRENDER_SECONDS = 2.0f;
constexpr float ROUND_CHANGE_SECONDS = 2.0f;

void announce_surrender(int b) {
    char* text = compose_message(tr("Pelaaja %s antautuu"), player[b].name);
    // Without the text the surrender still goes ahead, only unannounced.
    if (!text) return;
    show_message(text, SURRENDER_SECONDS);
    std::free(text);
}

}  // namespace

void surrender(int a, int b) {
    announce_surrender(b);
    int delay = FIRST_HAND_OVER_FLASH_MS;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            if (square_owner(x, y) != b) continue;
            transfer_square(x, y, a, delay, 0);
            delay = next_hand_over_delay(delay);
        }
    }
    // The base must be read before slot b is removed below.
    int bx = player[b].base_x, by = player[b].base_y;
    if (on_board(bx, by)) draw_square(bx, by, GLYPH_LAND);
    --game.player_count;
    remove_player_slot(b);
    draw_status_panel();
}

// Both directions of a pair are tested, and i == j too, so each player has to be allied with
// itself for a 1.
int all_allied() {
    for (int i = 1; i <= game.player_count; ++i)
        for (int j = 1; j <= game.player_count; ++j)
            if (!allied[i][j]) return 0;
    return 1;
}

int no_conquest_possible() {
    // An unconquered square of o touching an unmarked square of a slot k
    // that o is not allied with (in the eight directions) keeps the round on.
    OwnerRows owners = owner_rows();
    for (int o = 1; o <= MAX_PLAYERS; ++o) {
        BoardRows enemies{};
        // Slot o is kept out of its own enemies only by allied[o][o] being set.
        for (int k = 1; k <= game.player_count; ++k)
            if (!allied[o][k])
                for (size_t row = 0; row < enemies.size(); ++row) enemies[row] |= owners.unmarked_land_of[k][row];
        // Contact works both ways, so widening the enemies' squares once replaces looking around
        // each square of o.
        BoardRows contact = touching(enemies);
        for (size_t row = 0; row < contact.size(); ++row)
            if (contact[row] & owners.land_of[o][row] & owners.unconquered_land[row]) return 0;
    }
    return 1;
}

void reset_round_squares() {
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            if (square_owner(x, y) == 0 || !is_conquered(x, y)) continue;
            // Cleared before the redraw, since square_colour picks the colour by this flag.
            clear_conquered(x, y);
            // Keeps its look (land, base or cross), now in the dark colour.
            draw_square(x, y, char_at(x, y));
            for (int p = 1; p <= game.player_count; ++p) set_ai_tag(x, y, p, AI_TAG_STALE);
        }
    }
}

void change_round() {
    // Lit water squares carry pocket marks until unsparkle_water clears them, so the two calls
    // belong together.
    sparkle_water();
    reset_round_squares();
    refresh_stale_ai_tags();
    show_message(tr("Kierros vaihtuu"), ROUND_CHANGE_SECONDS);
    unsparkle_water();
    delay_ms(1000);
    // The new round opens with the stepped starter, whoever ended the last one.
    wrap_step(game.round_starter, 1, game.player_count);
    game.current_player = game.round_starter;
    game.conquest_this_round = 0;
    // A game that long stays at the last round its 16 bits hold, never wrapping.
    if (game.round_number < ROUND_NUMBER_MAX) ++game.round_number;
    decay_ai_values();
}
