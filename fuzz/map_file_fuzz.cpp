// Arbitrary bytes as a map file in the current directory, loaded the way
// the game loads one: the name looked up, the file read, checked and
// applied. A refused file shows the error and changes no global of the
// game. An accepted one describes a board the game can hold: the fields
// it holds, read here on their own, are what the game took and what a save
// writes, byte for byte; the saved file loads again to the same game; and
// computer players play a few turns on it, each of which must end.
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
#include "fuzz/map_fields.h"
#include "maps/map_file.h"
#include "maps/map_generator.h"
#include "screens/board_display.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "rules/game_loop.h"
#include "shell/test_mode.h"
#include "tests/support/game_snapshot.h"
#include "tui/console.h"
#include "tui/escape_watch.h"
#include "tui/key_input.h"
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
        check(square_owner(s.base_x, s.base_y) != 0);  // any player's land, never water
        check(std::strlen(s.name) <= 8);
        check(s.square_count >= SQUARE_COUNT_MIN && s.square_count <= SQUARE_COUNT_MAX);
        check(allied[p][p] == 1);
        for (int q = 1; q <= game.player_count; ++q) check(allied[p][q] == allied[q][p]);
    }
    check(game.tries_left >= 1 && game.tries_left <= 6);
    check(game.round_number >= 1 && game.round_number <= ROUND_NUMBER_MAX);
    check(game.player_count == 0 || (game.current_player >= 1 && game.current_player <= game.player_count));
    check(game.cross_count == 0);
}

// What the game took from the file is what the file holds.
void check_fields(const map_fields::Fields& f) {
    const long* h = f.header;
    check(game.player_count == h[0] && game.current_player == h[1] && game.round_number == h[2] &&
          game.tries_left == h[3] && game.round_starter == h[4]);
    for (int i = 1; i <= game.player_count; ++i) {
        const map_fields::Record& r = f.records[i - 1];
        const PlayerSlot& s = player[i];
        check(r.name == s.name);
        const long slot_numbers[6] = {s.player_type, s.colour_unconquered, s.colour_conquered,
                                      s.square_count, s.base_x, s.base_y};
        for (int k = 0; k < 6; ++k) check(r.numbers[k] == slot_numbers[k]);
        for (int j = 1; j <= game.player_count; ++j) check(r.allied[j - 1] == allied[i][j]);
    }
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; x += 2) {
            int packed = map_fields::packed_of(f.grid[(y - BOARD_MIN_Y) * MAP_GRID_ROW_BYTES + (x - 1) / 2]);
            check(square_owner(x, y) == ((packed >> 4) & 7) && is_conquered(x, y) == (packed >> 7));
            check(square_owner(x + 1, y) == (packed & 7) && is_conquered(x + 1, y) == ((packed >> 3) & 1));
        }
}

// Computer players play on the loaded map until a few turns have ended.
// A turn must end: a look-out in the key script, run as the game's time
// passes and keys are read, stops the run when no turn has ended in ten
// minutes of the game's time. The longest turn end that does end hands a
// whole board over square by square, each blinking 25 times for at least
// 3 ms, in surrenders and then in a pocket's division: about two minutes.
constexpr uint32_t TURNS_PLAYED = 4;
constexpr int QUIET_LOOKS_AT_MOST = 1200;  // half a second apart
constexpr int32_t LOOK_GAP_MS = 500;

struct Play {
    uint32_t until, last_turn;
    int quiet_looks;
} play;

void leave_the_game() {
    headless::keys({27, 'k'});
    headless::pause(LOOK_GAP_MS);
    headless::probe(leave_the_game);
}

void watch_play() {
    uint32_t turn = turns_ended();
    if (game.game_over || turn >= play.until) {
        leave_the_game();
        return;
    }
    if (turn != play.last_turn) {
        play.last_turn = turn;
        play.quiet_looks = 0;
    }
    if (++play.quiet_looks > QUIET_LOOKS_AT_MOST) {
        // A turn that never ends: what the screen showed, for the report.
        std::fprintf(stderr, "no turn ended for ten minutes of the game's time; the screen:\n%s\n",
                     headless::screen_text().c_str());
        __builtin_trap();
    }
    // Whatever waits for a key gets "e": an error window closes, a question
    // is answered no; while computers play, a typed key is dropped.
    headless::key('e');
    headless::pause(LOOK_GAP_MS);
    headless::probe(watch_play);
}

uint32_t seed_of(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

void play_a_few_turns(uint32_t seed) {
    if (game.player_count < 1 || game.game_over) return;
    for (int i = 1; i <= game.player_count; ++i)
        if (player[i].player_type == 0) player[i].player_type = 3;
    game.computer_delay_ms = 0;
    seed_random(seed);
    headless::start();
    headless::on_exhausted(leave_the_game);
    play = {turns_ended() + TURNS_PLAYED, turns_ended(), 0};
    headless::probe(watch_play);
    run_game_loop();
    clear_key_queue();
    reset_escape_watch();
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
    map_fields::Fields fields;
    check(map_fields::read_fields(data, size, fields));
    check_fields(fields);
    std::string bytes = map_file_bytes();
    check(bytes == map_fields::file_of(fields));
    headless::start();
    headless::on_exhausted(no_second_wait);
    check(save_map("saved.map") == 1);
    check(read_file("saved.map") == bytes);
    check(load_map("saved.map") == 1);
    check(map_file_bytes() == bytes);
    play_a_few_turns(seed_of(data, size));
    return 0;
}
