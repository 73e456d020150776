// The game's map reader for the page: an upload is checked by the same
// code that would load it, before the page stores anything.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "maps/map_file.h"

namespace {

// The bytes of the upload being checked; empty between checks.
std::vector<uint8_t> upload;

}  // namespace

extern "C" {

// The most a map file may hold: the map reader reads no further.
EMSCRIPTEN_KEEPALIVE int keppu_map_size_limit() { return static_cast<int>(MAP_READ_LIMIT); }

// Room in the program's memory for an upload of size bytes, for the page
// to fill; null for a size beyond the limit.
EMSCRIPTEN_KEEPALIVE uint8_t* keppu_map_buffer(int size) {
    if (size < 0 || static_cast<size_t>(size) > MAP_READ_LIMIT) return nullptr;
    upload.assign(static_cast<size_t>(size) + 1, 0);
    return upload.data();
}

// 1 when the size bytes put in the buffer hold a map the game loads, 0
// otherwise. The buffer is given back either way.
EMSCRIPTEN_KEEPALIVE int keppu_map_check(int size) {
    static MapImage map;
    bool fits = size >= 0 && static_cast<size_t>(size) < upload.size();
    int sound = fits && parse_map_file(upload.data(), static_cast<size_t>(size), map);
    std::vector<uint8_t>().swap(upload);
    return sound;
}
}
