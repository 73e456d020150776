// Map files: a board with its player slots and turn state, also a saved game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"

inline constexpr const char* MAP_EXTENSION = ".map";
inline constexpr int MAP_GRID_ROW_BYTES = 20;
inline constexpr int MAP_GRID_BYTES = 420;
// Map files are well under a kilobyte; a larger one is read this far.
inline constexpr size_t MAP_READ_LIMIT = 1 << 20;

// 1 when the whole file was read; 0 after a failure, already shown, and
// then nothing of the game has changed.
int load_map(const char* file_name);
// The two halves of load_map: the file's bytes as they lie on disk (up to
// the reader's limit), and the game from such bytes. Each is 1 on success
// and shows its failure as load_map does.
int read_map_file(const char* file_name, std::vector<uint8_t>& bytes);
int load_map_bytes(const std::vector<uint8_t>& bytes);
// 1 when the file was written; 0 when refused, declined or failed. The old
// file stays whole until the new one is complete.
int save_map(const char* file_name);
// 0 when the stream is usable; otherwise shows the file error, nonzero.
int check_stream(FILE* stream);
// The stored grid byte of the squares (x, y) and (x + 1, y).
int pack_pair(int x, int y);

// The file name of the map called name: its first 8 characters and the
// extension.
std::string map_file_name(const char* name);

// The regular, readable file of the current directory whose name is name
// regardless of letter case, the exact spelling first. 1 and its name in
// path when there is one.
int find_map_file(const char* name, std::string& path);

// A map file as read, kept apart from the game until all of it is known
// to be sound.
struct MapPlayer {
    char name[9];
    int16_t player_type;
    int16_t colour_unconquered, colour_conquered;
    int16_t square_count;
    int16_t base_x, base_y;
    int16_t allied[MAX_PLAYERS + 1];  // [1..player_count]
};

struct MapImage {
    int16_t player_count, current_player, round_number, tries_left, round_starter;
    MapPlayer players[MAX_PLAYERS + 1];           // [1..player_count]
    uint8_t grid[BOARD_MAX_Y - BOARD_MIN_Y + 1][MAP_GRID_ROW_BYTES];  // packed, replacements undone
};

// The bytes of a file as they lie on disk. 1 when they hold a whole map
// within the limits of the game that map_image_is_sound accepts, 0
// otherwise.
int parse_map_file(const uint8_t* bytes, size_t size, MapImage& map);
// The byte a packed grid byte is stored as: the three values that would
// look like water, the end of a text file or a blank are replaced.
int map_stored_form(int packed);
// The square (x, y)'s half of its packed grid byte: conquered in bit 3,
// the owner below.
int map_grid_half(const MapImage& map, int x, int y);
// Puts a parsed map into the board, the slots and the game state.
void apply_map(const MapImage& map);
// The bytes save_map writes for the game as it stands.
std::string map_file_bytes();
