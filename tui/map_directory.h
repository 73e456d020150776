// The search of the current directory for map files.
#pragma once

#include <string>
#include <vector>

// Names of the regular files in the current directory whose name ends in
// ".map" (any letter case), in the order the directory gives them.
std::vector<std::string> find_map_files();
