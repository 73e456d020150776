// Feeds arbitrary bytes to the map reader. A file it accepts must describe
// a board the game can hold, and must come back unchanged through a save
// and a second read.
#include <cstdint>
#include <cstring>
#include <string>

#include "board/board.h"
#include "maps/map_file.h"
#include "shell/program_state.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void check_board() {
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) {
            int owner = square_owner(x, y);
            check(owner >= 0 && owner <= game.player_count);
            check(owner != 0 || !is_conquered(x, y));
        }
    for (int p = 1; p <= game.player_count; ++p) {
        check(on_board(player[p].base_x, player[p].base_y));
        check(std::strlen(player[p].name) <= 8);
    }
    check(game.tries_left >= 1 && game.tries_left <= 6);
    check(game.player_count == 0 || (game.current_player >= 1 && game.current_player <= game.player_count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MapImage first, second;
    if (!parse_map_file(data, size, first)) return 0;
    reset_program_state();
    apply_map(first);
    check_board();
    std::string bytes = map_file_bytes();
    check(parse_map_file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), second) == 1);
    check(std::memcmp(&first, &second, sizeof first) == 0);
    return 0;
}
