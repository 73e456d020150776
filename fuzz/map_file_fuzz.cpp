// Arbitrary bytes as a map file in the current directory, loaded the way
// the game loads one: the name looked up, the file read, checked and
// applied. A refused file shows the error and changes no global of the
// game; an accepted one describes a board the game can hold, and saving
// it writes the same bytes that load again to the same game.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "maps/map_generator.h"
#include "screens/board_display.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/test_mode.h"
#include "tests/support/game_snapshot.h"
#include "tui/console.h"
#include "tui/random.h"

namespace {

constexpr int ENTER = 13;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A refusal waits for a key; a script that ran out means a second wait.
void no_second_wait() { __builtin_trap(); }

std::string read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string screen_snapshot() {
    return std::string(reinterpret_cast<const char*>(console_screen), sizeof console_screen);
}

// A game in the middle of a turn, on the screen, with a test run's copies:
// what every input starts from.
struct Before {
    std::string globals, screen;
};

// The run's folder, removed when the fuzzer ends its run normally.
char folder[] = "/tmp/keppu-fuzz-XXXXXX";

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const Before& before() {
    static Before b = [] {
        check(mkdtemp(folder) != nullptr && chdir(folder) == 0);
        std::atexit(remove_folder);
        reset_program_state();
        headless::start();
        game.player_count = 3;
        set_default_slots();
        seed_random(7);
        generate_random_map();
        game.current_player = 2;
        game.round_number = 12;
        game.tries_left = 4;
        crosses[1] = {player[2].base_x, static_cast<int16_t>(player[2].base_y - 1)};
        game.cross_count = 1;
        allied[1][3] = allied[3][1] = 1;
        player[1].square_count = 17;
        test_player_count = 3;
        std::memcpy(test_names[1], "Testaaja", 9);
        redraw_all();
        return Before{game_snapshot(), screen_snapshot()};
    }();
    return b;
}

void check_board() {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            int owner = square_owner(x, y);
            check(owner >= 0 && owner <= game.player_count);
            check(owner != 0 || !is_conquered(x, y));
        }
    for (int p = 1; p <= game.player_count; ++p) {
        const PlayerSlot& s = player[p];
        check(on_board(s.base_x, s.base_y));
        int owner = square_owner(s.base_x, s.base_y);
        check(owner == p || owner == game.current_player);
        for (int q = 1; q < p; ++q) check(player[q].base_x != s.base_x || player[q].base_y != s.base_y);
        check(std::strlen(s.name) <= 8);
        check(s.square_count >= SQUARE_COUNT_MIN && s.square_count <= SQUARE_COUNT_MAX);
    }
    check(game.tries_left >= 1 && game.tries_left <= 6);
    check(game.round_number >= 1 && game.round_number <= ROUND_NUMBER_MAX);
    check(game.player_count == 0 || (game.current_player >= 1 && game.current_player <= game.player_count));
    check(game.cross_count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Before& start = before();
    restore_game_snapshot(start.globals);
    std::memcpy(console_screen, start.screen.data(), sizeof console_screen);
    headless::start();
    headless::on_exhausted(no_second_wait);
    std::remove("saved.map");
    {
        std::ofstream out("fuzz.map", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    headless::key(ENTER);
    // The name as the user may spell it: the file is found whatever its case.
    int loaded = load_map(size % 2 ? "FUZZ.MAP" : "fuzz.map");
    if (!loaded) {
        check(headless::script_empty());  // the error was shown and closed
        check(game_snapshot() == start.globals);
        check(screen_snapshot() == start.screen);
        return 0;
    }
    check(!headless::script_empty());  // no error for a file that loaded
    check_board();
    std::string bytes = map_file_bytes();
    headless::start();
    headless::on_exhausted(no_second_wait);
    check(save_map("saved.map") == 1);
    check(read_file("saved.map") == bytes);
    check(load_map("saved.map") == 1);
    check(map_file_bytes() == bytes);
    return 0;
}
