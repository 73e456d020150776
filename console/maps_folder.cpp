/*
 * Picks the maps folder by a fixed order of sources, makes it where that is allowed, and changes
 * the process's current directory to it. The choice takes the environment's values as arguments
 * and touches no folder; entering reads the environment, acts on the choice and reports failures.
 */
#include "console/maps_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An empty variable counts as unset, so it falls through to the next source.
bool set(const char* value) { return value != nullptr && *value != '\0'; }

// The home folder: $HOME, else the password database's.
const char* home_folder(const char* home) {
    if (set(home)) return home;
    const passwd* entry = getpwuid(getuid());
    // The string belongs to the password database's own storage, which a later lookup may
    // overwrite; the caller copies it at once.
    return entry && set(entry->pw_dir) ? entry->pw_dir : nullptr;
}

// mkdir -p: every missing folder on the way, with the umask's modes.
bool make_folders(const std::string& path) {
    // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". A folder
    // that already exists is no failure.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        std::string part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

}  // namespace

MapsFolder choose_maps_folder(const std::string& option_folder, bool user_folder, const char* keppu_maps,
                              const char* xdg_data_home, const char* home) {
    // A folder named by option has to exist already: make is false, so a mistyped name fails
    // instead of being created.
    if (!option_folder.empty()) return {option_folder, false};
    if (set(keppu_maps)) return {keppu_maps, user_folder};
    if (!user_folder) return {"", false};
    // A data home that is not an absolute path is to be ignored.
    if (set(xdg_data_home) && xdg_data_home[0] == '/') return {std::string(xdg_data_home) + "/keppu", true};
    const char* folder = home_folder(home);
    if (folder == nullptr) return {"", false};
    return {std::string(folder) + "/.local/share/keppu", true};
}

bool enter_maps_folder(const std::string& option_folder, bool user_folder, MapsFolder* entered) {
    MapsFolder folder = choose_maps_folder(option_folder, user_folder, std::getenv("KEPPU_MAPS"),
                                           std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // An empty path has two meanings: without user_folder, stay in the current directory and leave
    // entered untouched; with it, no home was found, which is an error.
    if (folder.path.empty()) {
        if (!user_folder) return true;
        std::fprintf(stderr, "keppu: no home folder for the maps folder; give one with --maps DIR\n");
        return false;
    }
    if (folder.make && !make_folders(folder.path)) {
        std::fprintf(stderr, "keppu: cannot make the maps folder %s: %s\n", folder.path.c_str(), std::strerror(errno));
        return false;
    }
    if (chdir(folder.path.c_str()) == 0) {
        if (entered) *entered = folder;
        return true;
    }
    std::fprintf(stderr, "keppu: cannot use the maps folder %s: %s\n", folder.path.c_str(), std::strerror(errno));
    return false;
}
