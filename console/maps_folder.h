// The folder where the maps are read and saved: the program makes it its
// current directory at start, so every map file name stays a plain name.
#pragma once

#include <string>

// Enters option_folder, or else $KEPPU_MAPS, or else stays where it is.
// A folder that cannot be entered is told on stderr; then false.
bool enter_maps_folder(const std::string& option_folder);
