/*
 * Resolves one try of an attack: draw_lot picks a cross or a miss, and a hit passes through
 * transfer_square, which keeps the counts, board, screen and computer data in step. Hit or miss,
 * the try is spent, and the last one ends the turn.
 */
#include "rules/attack.h"

#include "board/board.h"
#include "computer/ai_tags.h"
#include "rules/crosses.h"
#include "rules/game_loop.h"
#include "rules/guerrilla.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/sound_effects.h"
#include "tui/translation.h"

int draw_lot() {
    int t = player[game.current_player].player_type;
    // A computer of strength t draws among its 7 - t best squares. A type
    // beyond 6 (only a damaged file brings one) still draws from one
    // place, so the draw neither divides by zero nor leaves the ranking.
    int n = 7 - t;
    if (n > MAX_CROSSES) n = MAX_CROSSES;
    if (n < 1) n = 1;
    int r = random_number() % n + 1;
    if (r > 7 - t) show_error(tr("Rnd arvontarutiinissa ???"));
    // Places beyond the crosses laid are misses, so fewer crosses mean a lower chance: with 2
    // crosses only a draw of 1 or 2 hits.
    if (r > game.cross_count) return 0;
    if (t == 0) return r;
    // The draw is a place in the computer's ranking, while the caller needs an index into crosses,
    // whose order may differ; hence the search by position.
    const BoardPoint& wanted = computer_draw_order[r - 1];
    for (int i = 1; i <= game.cross_count; ++i)
        if (crosses[i].x == wanted.x && crosses[i].y == wanted.y) return i;
    show_error(tr("Kovopelin arvottua rastia ei löydy."_cp));
    return r;
}

void attack() {
    if (game.guerrilla_cross) {
        guerrilla_attack();
        return;
    }
    if (game.cross_count < MAX_CROSSES && !confirm_missing_crosses()) return;
    int r = draw_lot();
    if (r > 0) {
        // Copied first, because remove_cross moves the later crosses down over this entry.
        BoardPoint hit = crosses[r];
        remove_cross(r);
        transfer_square(hit.x, hit.y, game.current_player, CONQUEST_FLASH_MS, 1);
    } else {
        play_effect(EFFECT_TWO_TONE);
    }
    --game.tries_left;
    if (game.tries_left <= 0) {
        end_turn();
    } else {
        draw_tries_field();
        draw_crosses_field();
    }
}

void transfer_square(int x, int y, int new_owner, int delay, int conquered) {
    // Read before set_owner, since the counts need the player who loses the square.
    int old_owner = square_owner(x, y);
    count_square_won(old_owner, new_owner);
    set_owner(x, y, new_owner);
    if (conquered)
        set_conquered(x, y);
    else
        clear_conquered(x, y);
    flash_square(x, y, base_owner_at(x, y) ? GLYPH_BASE : GLYPH_LAND, delay);
    draw_square_counts();
    refresh_ai_tags_around(x, y);
    learn_from_human_crosses(new_owner);
}

// The fraction is cut off at each step: 50, 37, 27, 20, 15, 11, 8, 6, 4, 3, and then 3 for good.
int next_hand_over_delay(int delay) {
    int next = static_cast<int>(delay * 0.75);
    return next < LAST_HAND_OVER_FLASH_MS ? LAST_HAND_OVER_FLASH_MS : next;
}
