// Small boards for the rules, set up square by square, and the key-script
// helpers that play them through the headless console.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "screens/board_display.h"
#include "shell/program_state.h"
#include "tui/backend.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/random.h"

namespace game_test {

// Virtual time that keeps the next keys away from the keyboard flush at a
// turn end, however long the turn change takes on a small board.
inline constexpr int TURN_GAP_MS = 120000;

struct Base {
    int x, y;
};

// Humans in the default names and colours, each allied only with itself.
inline void players(const std::vector<Base>& bases) {
    static const char* const names[] = {"", "Punainen", "Sininen", "Vihre\x84", "Violetti"};
    static const int colours[][2] = {{0, 0}, {4, 12}, {1, 9}, {2, 10}, {5, 13}};
    int p = 0;
    for (const Base& b : bases) {
        ++p;
        std::snprintf(player[p].name, sizeof player[p].name, "%s", names[p]);
        player[p].colour_unconquered = static_cast<int16_t>(colours[p][0]);
        player[p].colour_conquered = static_cast<int16_t>(colours[p][1]);
        player[p].player_type = 0;
        player[p].base_x = static_cast<int16_t>(b.x);
        player[p].base_y = static_cast<int16_t>(b.y);
        player[p].square_count = 0;
        allied[p][p] = 1;
    }
    game.player_count = static_cast<int16_t>(p);
}

inline void ally(int a, int b) {
    allied[a][b] = 1;
    allied[b][a] = 1;
}

// Rows of squares from (x0, y0): '.' water (left as it is), '1'..'4' an
// unconquered square of that slot, 'A'..'D' a conquered one.
inline void paint(int x0, int y0, const std::vector<const char*>& rows) {
    int y = y0;
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i) {
            char c = row[i];
            int x = x0 + i;
            if (c >= '1' && c <= '4') {
                set_owner(x, y, c - '0');
                clear_conquered(x, y);
            } else if (c >= 'A' && c <= 'D') {
                set_owner(x, y, c - 'A' + 1);
                set_conquered(x, y);
            }
        }
        ++y;
    }
}

inline int owner_count(int p) {
    int n = 0;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            if (square_owner(x, y) == p) ++n;
    return n;
}

// Extended keys that walk the cursor by (dx, dy), one square per key.
inline void walk(int dx, int dy) {
    for (; dx > 0; --dx) headless::key(ext(SCAN_RIGHT));
    for (; dx < 0; ++dx) headless::key(ext(SCAN_LEFT));
    for (; dy > 0; --dy) headless::key(ext(SCAN_DOWN));
    for (; dy < 0; ++dy) headless::key(ext(SCAN_UP));
}

// Where the keys scripted so far leave the board cursor, so that the next
// keys walk on from there.
struct ScriptCursor {
    int x, y;
    void go(int to_x, int to_y) {
        walk(to_x - x, to_y - y);
        x = to_x;
        y = to_y;
    }
    void enter_at(int to_x, int to_y) {
        go(to_x, to_y);
        headless::key(KEY_ENTER);
    }
};

inline std::string screen_row(int y) { return headless::row_text(y); }

inline bool row_has(int y, const std::string& text) {
    return screen_row(y).find(text) != std::string::npos;
}

// The message row of the red windows is row 13. The probe runs when the
// program next looks for a key, that is at the flush that starts the
// message's wait; the pause then outlasts the message so that nothing
// queued behind it is taken while the window is up.
inline void expect_message(const std::string& text, int shown_ms) {
    headless::probe([text] {
        EXPECT_TRUE(row_has(13, text)) << "expected \"" << text << "\" on screen:\n"
                                       << headless::screen_text();
    });
    headless::pause(shown_ms + 1);
}
inline void expect_help(const std::string& text) { expect_message(text, 2500); }

// An error window waits for a key read straight from the keyboard.
inline void expect_error(const std::string& text) {
    headless::probe([text] {
        EXPECT_TRUE(row_has(13, text)) << "expected error \"" << text << "\":\n"
                                       << headless::screen_text();
    });
    headless::key(KEY_ENTER);
}

inline void turn_gap() { headless::pause(TURN_GAP_MS); }

// A seed whose first draws of a human attack (value mod 6, plus 1) give
// the wanted sequence.
inline uint32_t seed_for_draws(std::initializer_list<int> wanted) {
    for (uint32_t seed = 1;; ++seed) {
        seed_random(seed);
        bool ok = true;
        for (int w : wanted)
            if (random_number() % 6 + 1 != w) ok = false;
        if (ok) return seed;
    }
}

// Watches the screen at every delay of the program: the flashes of the
// squares that change hands happen inside delays.
struct DelayWatch {
    struct Sample {
        int ms;
        int x, y;  // the watched square that shows a blank now, or 0, 0
    };
    std::vector<Sample> samples;
    std::vector<std::pair<int, int>> watched;
};

inline DelayWatch* delay_watch = nullptr;
inline ConsoleBackend watching_backend;

inline void watching_sleep(int32_t ms) {
    if (delay_watch) {
        DelayWatch::Sample s{ms, 0, 0};
        for (auto [x, y] : delay_watch->watched) {
            if (console_screen[y - 1][x - 1].character == ' ') {
                s.x = x;
                s.y = y;
            }
        }
        delay_watch->samples.push_back(s);
    }
    HEADLESS_BACKEND.sleep_ms(ms);
}

inline void watch_delays(DelayWatch& watch) {
    delay_watch = &watch;
    watching_backend = HEADLESS_BACKEND;
    watching_backend.sleep_ms = watching_sleep;
    use_backend(&watching_backend);
}

// The order in which watched squares first showed their flash blank.
inline std::vector<std::pair<int, int>> flash_order(const DelayWatch& watch) {
    std::vector<std::pair<int, int>> order;
    for (const auto& s : watch.samples) {
        if (s.x == 0) continue;
        std::pair<int, int> at{s.x, s.y};
        bool seen = false;
        for (auto& o : order)
            if (o == at) seen = true;
        if (!seen) order.push_back(at);
    }
    return order;
}

}  // namespace game_test

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        game_test::delay_watch = nullptr;
    }
    void TearDown() override { game_test::delay_watch = nullptr; }
};
