// Whether a map as read describes a game the program can hold and play:
// decided from the image alone, before anything of the game changes.
#pragma once

#include "maps/map_file.h"

// 1 when the map may be played: whose turn it is names a slot, every
// square's owner is a slot of the map and no water is conquered, every
// base stands on land, and the alliances are mutual with every slot its
// own ally. 0 otherwise.
int map_image_is_sound(const MapImage& map);
