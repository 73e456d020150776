// Every global of the game as bytes: the board, the slots, the alliances,
// the crosses and the computer's ranking, GameState, the toolkit's settings
// and the test run's copies of the players. What a refused file must leave
// exactly as it was, and a way to put it all back.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "shell/test_mode.h"
#include "tui/toolkit_settings.h"

struct GameRegion {
    void* at;
    std::size_t size;
};

inline std::vector<GameRegion> game_regions() {
    return {
        {board, sizeof board},
        {player, sizeof player},
        {allied, sizeof allied},
        {crosses, sizeof crosses},
        {computer_draw_order, sizeof computer_draw_order},
        {&game, sizeof game},
        {&toolkit_settings, sizeof toolkit_settings},
        {&test_player_count, sizeof test_player_count},
        {test_names, sizeof test_names},
        {test_colours, sizeof test_colours},
    };
}

inline std::string game_snapshot() {
    std::string s;
    for (const GameRegion& r : game_regions()) s.append(static_cast<const char*>(r.at), r.size);
    return s;
}

inline void restore_game_snapshot(const std::string& s) {
    std::size_t at = 0;
    for (const GameRegion& r : game_regions()) {
        if (at + r.size > s.size()) return;
        std::memcpy(r.at, s.data() + at, r.size);
        at += r.size;
    }
}
