// The files of saves that never finished: a save writes .NAME.map.XXXXXX
// beside the map and renames it into place; a program killed before the
// rename leaves it behind.
#pragma once

#include <ctime>

// Whether a file name is one that a save writes before its rename.
bool is_save_leftover_name(const char* name);
// Removes from the current directory the regular files so named that were
// last written more than a minute before now (a save running elsewhere at
// this moment is younger). The number removed.
int remove_save_leftovers(std::time_t now);
