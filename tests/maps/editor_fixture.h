// Shared setting of the editor tests: a small map, keys in, board and
// screen cells out.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "maps/editor.h"
#include "screens/board_display.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tui/keyboard.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
    }

    // Slots 1..n with the default colours, names and bases of n players;
    // each base square is its owner's land.
    static void players(int n) {
        game.player_count = static_cast<int16_t>(n);
        for (int i = 1; i <= n; ++i) slot(i, i, default_bases[n][i].x, default_bases[n][i].y);
    }

    // Slot i in the colours and name of default slot c, its base at (x, y).
    static void slot(int i, int c, int x, int y) {
        player[i].colour_unconquered = default_colours[c][0];
        player[i].colour_conquered = default_colours[c][1];
        std::snprintf(player[i].name, sizeof player[i].name, "%s", default_names[c]);
        player[i].base_x = static_cast<int16_t>(x);
        player[i].base_y = static_cast<int16_t>(y);
        set_owner(x, y, i);
    }

    static void land(int x0, int y0, int x1, int y1, int p) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set_owner(x, y, p);
    }

    // Runs the editor on the script built so far, then Esc; it must leave
    // with CONTROL_MENU having read every key.
    static void run_editor_to_end() {
        draw_board();
        headless::key(KEY_ESC);
        EXPECT_EQ(run_editor(), CONTROL_MENU);
        EXPECT_TRUE(headless::script_empty());
    }

    static void run(std::initializer_list<int> keys) {
        headless::keys(keys);
        run_editor_to_end();
    }

    // Script pieces: a help message on screen row 13 while it is shown,
    // then the keys go on after it has closed.
    static void expect_message(const char* text) {
        headless::pause(100);
        headless::probe([text] {
            EXPECT_NE(headless::row_text(13).find(text), std::string::npos)
                << "row 13: " << headless::row_text(13);
        });
        headless::pause(4000);
    }

    // The cell of square (x, y) seen at this point of the script.
    static void expect_glyph(int x, int y, int glyph) {
        headless::probe([x, y, glyph] {
            EXPECT_EQ(headless::char_at_cell(x, y), glyph) << "square " << x << "," << y;
        });
    }

    static int base_at(int p, int x, int y) { return player[p].base_x == x && player[p].base_y == y; }
};

// Keys that move the cursor from its place to (x, y) by arrows.
inline void walk(int from_x, int from_y, int to_x, int to_y) {
    for (int x = from_x; x < to_x; ++x) headless::key(ext(SCAN_RIGHT));
    for (int x = from_x; x > to_x; --x) headless::key(ext(SCAN_LEFT));
    for (int y = from_y; y < to_y; ++y) headless::key(ext(SCAN_DOWN));
    for (int y = from_y; y > to_y; --y) headless::key(ext(SCAN_UP));
}
