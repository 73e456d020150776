#include "console/maps_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool enter_maps_folder(const std::string& option_folder) {
    const char* folder = option_folder.empty() ? std::getenv("KEPPU_MAPS") : option_folder.c_str();
    if (folder == nullptr || *folder == '\0') return true;
    if (chdir(folder) == 0) return true;
    std::fprintf(stderr, "keppu: cannot use the maps folder %s: %s\n", folder, std::strerror(errno));
    return false;
}
