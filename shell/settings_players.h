// The player table of the settings: names, colours, player types,
// alliances and the order of the player slots, all changed in place.
#pragma once

#include <cstdint>

// The slot marked for an exchange, 0 when none is.
extern int16_t exchange_row;

// Runs the table until Esc; needs player_count of at least 1.
void edit_players();
// Rewrites the table's item texts and size from the slots.
void refresh_player_table();
void edit_player_name(int slot);
// 1 when a colour was chosen, 0 on Esc.
int choose_player_colour(int slot);
void choose_player_type(int slot);
// Enter in the alliance grid: column 4 + j of row i.
void toggle_alliance(int column, int row);

void reset_settings_players();
