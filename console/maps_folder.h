// The folder where the maps are read and saved: the program makes it its
// current directory at start, so every map file name stays a plain name.
#pragma once

#include <string>

// Where the maps are, in this order: the folder of --maps, $KEPPU_MAPS,
// with --user-maps (the desktop's start) the user's data folder
// $XDG_DATA_HOME/keppu (~/.local/share/keppu, where ./play keeps them),
// else the current directory ("").
struct MapsFolder {
    std::string path;   // "" for the current directory
    bool make = false;  // made when missing, as ./play makes it
};

// The environment's part: the values of KEPPU_MAPS, XDG_DATA_HOME and
// HOME, nullptr where unset.
MapsFolder choose_maps_folder(const std::string& option_folder, bool user_folder, const char* keppu_maps,
                              const char* xdg_data_home, const char* home);

// Enters the folder chosen from the options and the environment, and gives
// it in entered when asked. A folder that cannot be made or entered is told
// on stderr; then false.
bool enter_maps_folder(const std::string& option_folder, bool user_folder, MapsFolder* entered = nullptr);
