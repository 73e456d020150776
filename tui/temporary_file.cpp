#include "tui/temporary_file.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr size_t PATH_LIMIT = 4096;
char noted_path[PATH_LIMIT];
// Lock-free, so a signal handler may read it.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void note_temporary_file(const char* path) {
    noted.store(0);
    size_t n = std::strlen(path);
    if (n >= PATH_LIMIT) return;
    std::memcpy(noted_path, path, n + 1);
    // A handler that sees the flag sees the whole name.
    noted.store(1);
}

void forget_temporary_file() { noted.store(0); }

void remove_noted_temporary_file() {
    if (noted.exchange(0) == 0) return;
    unlink(noted_path);
}
