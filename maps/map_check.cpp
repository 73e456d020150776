#include "maps/map_check.h"

namespace {

constexpr int GRID_ROWS = BOARD_MAX_Y - BOARD_MIN_Y + 1;

// Whose turn it is must be a slot that can move, or at least a slot.
bool turn_is_sound(const MapImage& map) {
    int n = map.player_count;
    if (n > 0) return map.current_player >= 1 && map.current_player <= n;
    return map.current_player >= 0 && map.current_player <= MAX_PLAYERS;
}

// One square's half of a packed byte: conquered flag in bit 3, owner below.
bool square_is_sound(int half, int player_count) {
    int owner = half & 7;
    int conquered = half & 8;
    return owner <= player_count && !(owner == 0 && conquered);
}

bool squares_are_sound(const MapImage& map) {
    for (int row = 0; row < GRID_ROWS; ++row)
        for (int col = 0; col < MAP_GRID_ROW_BYTES; ++col) {
            int packed = map.grid[row][col];
            if (!square_is_sound(packed >> 4, map.player_count) || !square_is_sound(packed & 15, map.player_count))
                return false;
        }
    return true;
}

// A base on water could never be taken, and a game with it never ends.
// Any land will do: a base may be held by another player (taken in the
// turn saved, or numbered anew by an exchange of slots), and a shift of
// the map in the editor can put two bases on one square.
bool bases_are_sound(const MapImage& map) {
    for (int i = 1; i <= map.player_count; ++i)
        if (map_grid_half(map, map.players[i].base_x, map.players[i].base_y) % 8 == 0) return false;
    return true;
}

// The player table makes and breaks an alliance on both sides at once, and
// removing, adding or exchanging slots moves rows and columns together: a
// one-sided alliance or a slot that is not its own ally comes only from a
// damaged file, and the rules' tests of who may attack whom would
// disagree on it.
bool alliances_are_sound(const MapImage& map) {
    for (int i = 1; i <= map.player_count; ++i) {
        if (map.players[i].allied[i] != 1) return false;
        for (int j = 1; j < i; ++j)
            if (map.players[i].allied[j] != map.players[j].allied[i]) return false;
    }
    return true;
}

}  // namespace

int map_image_is_sound(const MapImage& map) {
    return turn_is_sound(map) && squares_are_sound(map) && bases_are_sound(map) && alliances_are_sound(map);
}
