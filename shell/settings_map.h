// The settings of a new map and of the computer's pace: the player count
// asked before a random map is drawn, the map generator settings
// ("Kartan tiedot") and the computer move delay.
#pragma once

#include <cstdint>

// 0 on Esc, 1 when the count stayed as it was, 2 when it changed and the
// active slots were given their defaults.
int ask_player_count();

// The "Kartan tiedot" menu with its two switches and two sizes.
void edit_map_info();
// k = 1 for map_fixed_size, 2 for map_relative_size: the window opens
// just below its menu item.
void ask_map_size(int16_t& setting, int k);
// "Konepelin viive": edits computer_delay_ms.
void ask_delay(int16_t& setting);

// Where the marks of the two switches stand in MENU_MAP_INFO's items.
inline constexpr int MAP_INFO_MARK_INDEX = 18;
