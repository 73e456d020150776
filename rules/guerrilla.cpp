/*
 * Checks the placed crosses and the tries left, then hands the crossed squares to the current
 * player and ends the turn. A refusal shows a message and returns before anything has changed, so
 * the turn goes on with the crosses in place. Both moves read the shared cross list, which is
 * numbered from 1.
 */
#include "rules/guerrilla.h"

#include "board/board.h"
#include "rules/attack.h"
#include "rules/crosses.h"
#include "rules/game_loop.h"
#include "tui/cp437.h"
#include "tui/messages.h"
#include "tui/translation.h"

namespace {

// Both moves are announced briefly before they are carried out.
constexpr float ANNOUNCE_SECONDS = 0.5f;

}  // namespace

void guerrilla_attack() {
    // Unlike cross refusals, these are shown to computer players too.
    if (game.cross_count == 0) {
        show_message(tr("Ei rasteja"), HELP_SECONDS);
        return;
    }
    if (game.cross_count != 1) {
        show_message(tr("Sissihyökkäyksessä vain yksi rasti"_cp), HELP_SECONDS);
        return;
    }
    if (base_owner_at(crosses[1].x, crosses[1].y)) {
        show_message(tr("Tukikohta. Ei sissihyökkäystä"_cp), HELP_SECONDS);
        return;
    }
    if (game.tries_left < 6) {
        show_message(tr("Kertoja vähemmän kuin 6"_cp), HELP_SECONDS);
        return;
    }
    show_message(tr("SissiHyökkäys"_cp), ANNOUNCE_SECONDS);
    // Copied first, because entry 1 can't be relied on once its cross is removed.
    BoardPoint target = crosses[1];
    remove_cross(1);
    transfer_square(target.x, target.y, game.current_player, CONQUEST_FLASH_MS, 1);
    end_turn();
}

void defence() {
    if (game.cross_count > 3) {
        show_message(tr("Enintään 3 rastia puolustuksessa"_cp), HELP_SECONDS);
        return;
    }
    if (game.cross_count == 0) {
        show_message(tr("Ei rasteja"), HELP_SECONDS);
        return;
    }
    if (game.tries_left < 6) {
        show_message(tr("Kertoja vähemmän kuin 6"_cp), HELP_SECONDS);
        return;
    }
    // Every cross is checked before the first is removed, so a single one on another's square
    // refuses the whole move instead of leaving it half done.
    for (int i = 1; i <= game.cross_count; ++i) {
        if (square_owner(crosses[i].x, crosses[i].y) != game.current_player) {
            show_message(tr("Rasteja vihollisen alueella"), HELP_SECONDS);
            return;
        }
    }
    show_message(tr("Puolustus"), ANNOUNCE_SECONDS);
    // The last placed first.
    while (game.cross_count > 0) {
        // Three crosses go in the order 3, 2, 1; the loop relies on remove_cross lowering
        // cross_count.
        BoardPoint target = crosses[game.cross_count];
        remove_cross(game.cross_count);
        transfer_square(target.x, target.y, game.current_player, CONQUEST_FLASH_MS, 1);
    }
    end_turn();
}
