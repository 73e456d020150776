/*
 * Finds and deletes temporary files left in the current directory by interrupted saves. The name
 * test comes first, then file type and age, so a file must pass all three before it is unlinked.
 */
#include "maps/save_leftovers.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "maps/map_file.h"

namespace {

constexpr int SUFFIX_LENGTH = 6;
constexpr std::time_t OLDEST_SAVE_SECONDS = 60;

}  // namespace

bool is_save_leftover_name(const char* name) {
    size_t n = std::strlen(name);
    // The shortest match has 13 characters, such as ".a.map.Ab12Cd". This length check also keeps
    // the backward steps from suffix inside the string.
    size_t extension = std::strlen(MAP_EXTENSION);
    // "." NAME ".map" "." XXXXXX, NAME not empty
    if (n < 1 + 1 + extension + 1 + SUFFIX_LENGTH || name[0] != '.') return false;
    const char* suffix = name + n - SUFFIX_LENGTH;
    for (int i = 0; i < SUFFIX_LENGTH; ++i)
        if (!std::isalnum(static_cast<unsigned char>(suffix[i]))) return false;
    if (suffix[-1] != '.') return false;
    return strncasecmp(suffix - 1 - extension, MAP_EXTENSION, extension) == 0;
}

int remove_save_leftovers(std::time_t now) {
    DIR* dir = opendir(".");
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir)) {
        if (!is_save_leftover_name(entry->d_name)) continue;
        struct stat info;
        // Never through a link, never anything but a plain file.
        if (lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A modification time in the future gives a negative age, so that file stays.
        if (now - info.st_mtime <= OLDEST_SAVE_SECONDS) continue;
        if (unlink(entry->d_name) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}
