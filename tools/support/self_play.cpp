#include "tools/support/self_play.h"

#include <cstring>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_generator.h"
#include "rules/game_loop.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tui/keyboard.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

int round_limit = 0;

// Looks at the game once a virtual second, the way a watcher would, and
// types Esc and "k" once the round limit has passed; again and again, in
// case a message took the Esc. Nothing is left waiting once the game is
// over, so that the closing message ends on the empty script.
void watch_rounds() {
    if (game.game_over) return;
    if (game.round_number > round_limit) headless::keys({KEY_ESC, 'k'});
    headless::pause(1000);
    headless::probe(watch_rounds);
}

// The closing message waits for a key: it gets one.
void quiet_end() { headless::key(KEY_ESC); }

void set_up_slots(const SelfPlayGame& setup) {
    game.player_count = static_cast<int16_t>(setup.player_count);
    set_default_slots();
    for (int i = 1; i <= setup.player_count; ++i) player[i].player_type = static_cast<int16_t>(setup.strength[i]);
}

uint64_t hash_board() {
    uint64_t h = 1469598103934665603ull;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
            h = (h ^ static_cast<uint64_t>(board[x][y].owner * 2 + board[x][y].conquered)) * 1099511628211ull;
        }
    return h;
}

}  // namespace

SelfPlayResult play_self_play_game(const SelfPlayGame& setup) {
    reset_program_state();
    headless::start();
    headless::on_exhausted(quiet_end);
    toolkit_settings.sound_on = 0;
    set_up_slots(setup);
    seed_random(setup.seed);
    generate_random_map();
    round_limit = setup.round_limit;
    headless::probe(watch_rounds);
    run_game_loop();

    SelfPlayResult result{};
    result.finished = game.game_over;
    result.rounds = game.round_number;
    result.board_hash = hash_board();
    if (game.game_over && game.player_count >= 1)
        for (int i = 1; i <= setup.player_count; ++i)
            if (std::strcmp(player[game.current_player].name, default_names[i]) == 0) result.winner_slot = i;
    headless::on_exhausted(nullptr);
    return result;
}
