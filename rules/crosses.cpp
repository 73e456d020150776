/*
 * Keeps the current turn's crosses in a dense 1-based list and mirrors them on the screen.
 * toggle_cross removes a shown cross or asks check_cross whether a new one may be laid; removals
 * go through remove_cross, which restores the square's glyph and closes the gap.
 */
#include "rules/crosses.h"

#include "board/board.h"
#include "screens/board_display.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"
#include "tui/windows.h"

namespace {

// Refusals are explained to humans only; a computer player is refused
// silently.
int refuse(const char* text) {
    if (player[game.current_player].player_type == 0) show_message(text, HELP_SECONDS);
    return CROSS_REFUSED;
}

}  // namespace

void toggle_cross(int x, int y) {
    // The screen holds the marks; the list holds their order.
    if (char_at(x, y) == GLYPH_CROSS) {
        remove_cross(find_cross(x, y));
        draw_crosses_field();
        return;
    }
    int r = check_cross(x, y, game.current_player);
    if (r == CROSS_REFUSED) return;
    game.guerrilla_cross = r == CROSS_GUERRILLA ? 1 : 0;
    // check_cross has already refused a full list, so the new index is in range.
    ++game.cross_count;
    crosses[game.cross_count] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    draw_square(x, y, GLYPH_CROSS);
    draw_crosses_field();
}

int check_cross(int x, int y, int p) {
    if (game.guerrilla_cross) return refuse(tr("Sissirasti laitettu"));
    if (is_conquered(x, y)) return refuse(tr("Ruutu vallattu"));
    if (square_owner(x, y) == 0) return refuse(tr("Vesialue"));
    if (game.cross_count >= MAX_CROSSES) return refuse(tr("Rasteja jo 6"));
    // The player's own land is accepted as well as land beside it, provided it is not conquered,
    // which was refused above.
    if (square_owner(x, y) == p || count_orthogonal(x, y, p, 0)) return CROSS_ACCEPTED;
    // Through a corner only as the single cross of a fresh turn, never on
    // a base.
    if (count_diagonal(x, y, p, 0) && game.cross_count == 0 && game.tries_left == 6 &&
        base_owner_at(x, y) == 0)
        return CROSS_GUERRILLA;
    return refuse(tr("Ei vierusruutua, mistä hyökätä"_cp));
}

int find_cross(int x, int y) {
    for (int i = 1; i <= game.cross_count; ++i)
        if (crosses[i].x == x && crosses[i].y == y) return i;
    return 0;
}

void remove_cross(int i) {
    // Also catches the 0 that find_cross returns when the screen shows a cross the list lacks.
    if (i < 1 || i > game.cross_count) {
        show_error(tr("Poistettavaa rastia ei löydy."_cp));
        return;
    }
    int x = crosses[i].x, y = crosses[i].y;
    draw_square(x, y, base_owner_at(x, y) ? GLYPH_BASE : GLYPH_LAND);
    // Later crosses move down one place and keep their order: removing 2 of 4 turns 3 and 4 into 2
    // and 3.
    for (int j = i; j < game.cross_count; ++j) crosses[j] = crosses[j + 1];
    --game.cross_count;
    // A guerrilla cross is laid only on an empty list and blocks further ones, so if the flag was
    // set, this was that cross.
    game.guerrilla_cross = 0;
    draw_crosses_field();
}

void remove_all_crosses() {
    while (game.cross_count > 0) remove_cross(game.cross_count);
    draw_crosses_field();
}
