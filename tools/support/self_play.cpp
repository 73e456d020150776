/*
 * Sets up a game in the global program state, lets the game loop play it to its end or round
 * limit, and reads the outcome back from those globals. Each new game therefore starts with the
 * reset, then fills the slots and seeds the generator before the map is drawn.
 */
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
            // Owner and state share one number: owner 3 gives 6, or 7 with conquered at 1.
            h = (h ^ static_cast<uint64_t>(board[x][y].owner * 2 + board[x][y].conquered)) * 1099511628211ull;
        }
    return h;
}

}  // namespace

SelfPlayResult play_out_game(int limit) {
    headless::on_exhausted(quiet_end);
    set_round_limit(limit);
    run_game_loop();
    // The limit and the key handler are global, so both are undone before the next caller runs.
    set_round_limit(0);
    headless::on_exhausted(nullptr);

    SelfPlayResult result{};
    result.finished = game.game_over;
    result.rounds = game.round_number;
    result.board_hash = hash_board();
    if (game.game_over && game.player_count >= 1)
        std::memcpy(result.winner_name, player[game.current_player].name, sizeof result.winner_name);
    // The copy takes all nine bytes, so this zero guarantees an end for the strcmp in
    // play_self_play_game.
    result.winner_name[8] = 0;
    return result;
}

void start_self_play_console() {
    reset_program_state();
    headless::start();
    toolkit_settings.sound_on = 0;
}

void draw_self_play_map(const SelfPlayGame& setup) {
    start_self_play_console();
    set_up_slots(setup);
    seed_random(setup.seed);
    generate_random_map();
}

SelfPlayResult play_self_play_game(const SelfPlayGame& setup) {
    draw_self_play_map(setup);
    SelfPlayResult result = play_out_game(setup.round_limit);
    // The starting slot is found by its default name, and stays 0 when none matches.
    if (result.finished)
        for (int i = 1; i <= setup.player_count; ++i)
            if (std::strcmp(result.winner_name, default_names[i]) == 0) result.winner_slot = i;
    return result;
}
