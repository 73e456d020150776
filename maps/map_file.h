// Map files: a board with its player slots and turn state, also a saved game.
#pragma once

#include <cstdio>

inline constexpr const char* MAP_EXTENSION = ".map";

int load_map(const char* file_name);
int save_map(const char* file_name);
int check_stream(FILE* stream);
int pack_pair(int x, int y);
