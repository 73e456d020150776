// Small boards drawn by the tests of the computer player.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/board.h"
#include "console/headless.h"
#include "shell/program_state.h"

class ComputerTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        game.player_count = 2;
        reset_game_state();  // every tag stale, as in a new game
        for (int i = 1; i <= MAX_PLAYERS; ++i) {
            allied[i][i] = 1;
            player[i].colour_unconquered = static_cast<int16_t>(i);
            player[i].colour_conquered = static_cast<int16_t>(i + 8);
        }
        // Bases far from everything the tests draw, unless a test moves them.
        place_base(1, 1, 24);
        place_base(2, 40, 24);
        place_base(3, 1, 4);
        place_base(4, 40, 4);
    }

    static void place_base(int p, int x, int y) {
        player[p].base_x = static_cast<int16_t>(x);
        player[p].base_y = static_cast<int16_t>(y);
    }

    // Rows of the picture from (left, top): '.' water, '1'..'4' an
    // unconquered square of that slot, 'a'..'d' a conquered one. A space
    // leaves the square as it was.
    static void draw(int left, int top, std::initializer_list<const char*> rows) {
        int y = top;
        for (const char* row : rows) {
            for (int i = 0; row[i]; ++i) {
                int x = left + i;
                char c = row[i];
                if (c == ' ') continue;
                board[x][y].conquered = 0;
                if (c == '.') board[x][y].owner = 0;
                else if (c >= '1' && c <= '4') board[x][y].owner = static_cast<int16_t>(c - '0');
                else if (c >= 'a' && c <= 'd') {
                    board[x][y].owner = static_cast<int16_t>(c - 'a' + 1);
                    board[x][y].conquered = 1;
                }
            }
            ++y;
        }
    }

    static void ally(int a, int b) { allied[a][b] = allied[b][a] = 1; }
};
