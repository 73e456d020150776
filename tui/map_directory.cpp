/*
 * Lists map files by name and file type; a directory that cannot be opened gives an empty list.
 */
#include "tui/map_directory.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

std::vector<std::string> find_map_files() {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        size_t n = strlen(entry->d_name);
        // At least one character must precede the ending, which also keeps n - 4 from wrapping
        // below zero.
        if (n < 5 || strcasecmp(entry->d_name + n - 4, ".map") != 0) continue;
        struct stat info;
        if (stat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}
