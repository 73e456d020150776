// What every settings test starts from: the program's start-up slots on a
// blank 40-column screen, with the input sets and the table title ready.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"
#include "tui/helpers.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/menus.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        build_char_sets();
        replace_char(MENU_PLAYERS.title, ' ', static_cast<char>(205));
        for (int i = 1; i <= MAX_PLAYERS; ++i) {
            for (int j = 1; j <= MAX_PLAYERS; ++j) allied[i][j] = 0;
            allied[i][i] = 1;
            PlayerSlot& p = player[i];
            p.base_x = default_bases[4][i].x;
            p.base_y = default_bases[4][i].y;
            set_owner(p.base_x, p.base_y, i);
            p.colour_unconquered = default_colours[i][0];
            p.colour_conquered = default_colours[i][1];
            p.player_type = 0;
            std::strcpy(p.name, default_names[i]);
        }
    }

    // Every byte left in the key queue, read out.
    static std::string queued_bytes() {
        std::string out;
        while (!key_queue_empty()) out += static_cast<char>(pop_key_byte());
        return out;
    }

    static std::string row(int y, int from, int to) { return headless::row_text(y, from, to); }
};

inline constexpr int DOWN = ext(SCAN_DOWN);
inline constexpr int UP = ext(SCAN_UP);
inline constexpr int RIGHT = ext(SCAN_RIGHT);
inline constexpr int LEFT = ext(SCAN_LEFT);
inline constexpr int CLEAR_TO_END = ext(SCAN_CTRL_END);
