// The sides the wide drawing gives the frames of the game's own windows:
// a tour of the menus, messages and dialogs on the headless console, and on
// every screen of it each frame's edges must face out of their window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless.h"
#include "console/terminal_screen.h"
#include "maps/map_file.h"
#include "rules/control_codes.h"
#include "screens/board_display.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"

namespace {

constexpr int TOP_LEFT = 201, TOP_RIGHT = 187, BOTTOM_LEFT = 200, BOTTOM_RIGHT = 188, VERTICAL = 186;

struct Tour {
    int screens = 0;
    int frames = 0;
    int edges = 0;
    std::vector<std::string> faults;
};

// From a corner at (x, y) along the row to its partner of the same
// colours, then along both columns in direction dy: every vertical line
// of the frame must sit in the half of its cell that faces outwards.
void check_frame_from(Tour& tour, int x, int y, int partner, int dy, const char* where) {
    uint8_t attribute = console_screen[y][x].attribute;
    int right = -1;
    for (int k = x + 1; k < MODE_40; ++k) {
        const ScreenCell& c = console_screen[y][k];
        if (c.attribute != attribute) break;
        if (c.character == partner) {
            right = k;
            break;
        }
    }
    if (right < 0) return;
    ++tour.frames;
    WideGlyph corner = wide_glyph(console_screen, MODE_40, right, y);
    if (corner.right != cp437::UNICODE[partner])
        tour.faults.push_back(std::string(where) + ": a right corner not in its cell's right half");
    for (int column : {x, right}) {
        for (int r = y + dy; r >= 0 && r < SCREEN_ROWS; r += dy) {
            const ScreenCell& c = console_screen[r][column];
            if (c.attribute != attribute || c.character != VERTICAL) break;
            WideGlyph g = wide_glyph(console_screen, MODE_40, column, r);
            bool outside = column == x ? g.left == U'║' && g.right == U' ' : g.left == U' ' && g.right == U'║';
            ++tour.edges;
            if (!outside)
                tour.faults.push_back(std::string(where) + ": row " + std::to_string(r + 1) + ", cell " +
                                      std::to_string(column + 1) + " faces in");
        }
    }
}

void check_screen(Tour& tour, const char* where) {
    ++tour.screens;
    int frames_before = tour.frames;
    for (int y = 0; y < SCREEN_ROWS; ++y)
        for (int x = 0; x < MODE_40; ++x) {
            int c = console_screen[y][x].character;
            if (c == TOP_LEFT) check_frame_from(tour, x, y, TOP_RIGHT, 1, where);
            if (c == BOTTOM_LEFT) check_frame_from(tour, x, y, BOTTOM_RIGHT, -1, where);
        }
    if (tour.frames == frames_before) tour.faults.push_back(std::string(where) + ": no frame on the screen");
}

TEST(TerminalScreenWindows, EveryFrameOfTheGameFacesOutOfItsWindow) {
    ScratchFolder folder;
    reset_program_state();
    headless::start();
    game.player_count = 2;
    set_default_slots();
    for (int x = 1; x <= 40; ++x) set_owner(x, 10, x <= 20 ? 1 : 2);
    redraw_all();
    ASSERT_EQ(save_map("duel"), 1);  // for the load dialog's list

    Tour tour;
    auto look = [&](const char* where) { headless::probe([&tour, where] { check_screen(tour, where); }); };
    // Each key comes a moment later, as typed: none is typed ahead into a
    // screen that throws such keys away.
    auto press = [](std::initializer_list<int> keys) {
        for (int k : keys) {
            headless::pause(50);
            headless::key(k);
        }
    };
    const int UP = ext(SCAN_UP), DOWN = ext(SCAN_DOWN), RIGHT = ext(SCAN_RIGHT);
    press({KEY_ENTER});
    look("the action pull-down");
    press({UP, UP, KEY_ENTER});
    for (const char* where : {"info 1", "info 2", "info 3", "info 4"}) {
        look(where);
        press({KEY_SPACE});
    }
    press({UP, UP, UP, UP, KEY_ENTER});
    look("the load dialog over the pull-down");
    press({KEY_ESC});
    press({DOWN, DOWN, KEY_ENTER});
    look("the test menu over the pull-down");
    press({KEY_ESC});
    press({RIGHT});
    look("the settings pull-down");
    press({KEY_ENTER});
    look("the player table");
    press({RIGHT, RIGHT, KEY_ENTER});
    look("the colour menu over the player table");
    press({KEY_ESC, KEY_ESC});
    press({DOWN, KEY_ENTER});
    look("the map settings");
    press({KEY_ESC});
    press({DOWN, KEY_ENTER});
    look("the delay field");
    press({KEY_ESC});
    press({RIGHT});
    look("the help pull-down");
    press({KEY_ENTER});
    look("a help page");
    press({KEY_ESC, KEY_ESC});  // the help page, then the pull-down: back to the game's menu
    EXPECT_EQ(main_menu(), CONTROL_MENU);
    // At the bar Esc asks whether to quit.
    press({KEY_ESC});
    look("the quit question");
    press({'q'});
    EXPECT_EQ(main_menu(), CONTROL_EXIT);
    EXPECT_TRUE(headless::script_empty());
    EXPECT_EQ(tour.screens, 15);
    EXPECT_GE(tour.frames, 20);
    std::string all;
    for (const std::string& f : tour.faults) all += f + "\n";
    EXPECT_TRUE(tour.faults.empty()) << all;
}

}  // namespace
