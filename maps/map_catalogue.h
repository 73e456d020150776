// The map files of the current directory as a sorted list, the list window
// that loads one of them, and the list's place kept between openings.
#pragma once

#include <cstdint>

inline constexpr int CATALOGUE_NAME_SIZE = 13;  // 8 + point + 3 + terminator
inline constexpr int MAP_LIST_MAX_ROWS = 10;
inline constexpr int MAP_LIST_ITEM_LENGTH = 10;

struct CatalogueEntry {
    char name[CATALOGUE_NAME_SIZE];
    CatalogueEntry* next;
};

// Head of the catalogue, ascending by name in byte order; null when empty.
extern CatalogueEntry* map_catalogue;
// 0-based index of the entry in the top row of the list.
extern int16_t first_visible_map;
extern int16_t map_list_rows;

// Rebuilds the catalogue from the directory; the number of maps found. With
// none found the old catalogue stays.
int build_catalogue();
void free_catalogue();
// The entry k links from the head; null past the end.
CatalogueEntry* catalogue_entry(int k);
void fill_map_list(int first);
// 1 when a map was chosen and loaded, 0 with no maps or on Esc.
int choose_map_dialog();

// "Talleta kartta": asks for the name in buffer (9 bytes, kept by the
// caller so that the next save offers it again) and saves; "OK" when done.
void save_map_action(char* buffer);

void reset_map_catalogue();
