#include "server/rooms_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char PREFIX[] = "keppu-rooms-";
constexpr size_t PREFIX_LENGTH = sizeof PREFIX - 1;
constexpr size_t SUFFIX_LENGTH = 6;  // mkdtemp's XXXXXX

bool all_digits(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The PID in a name of ours ("keppu-rooms-PID-XXXXXX"), or 0.
pid_t pid_in_name(const std::string& name) {
    if (name.compare(0, PREFIX_LENGTH, PREFIX) != 0) return 0;
    size_t dash = name.find('-', PREFIX_LENGTH);
    if (dash == std::string::npos || name.size() != dash + 1 + SUFFIX_LENGTH) return 0;
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    std::string digits = name.substr(PREFIX_LENGTH, dash - PREFIX_LENGTH);
    if (!all_digits(digits)) return 0;
    return static_cast<pid_t>(std::atoi(digits.c_str()));
}

// No process has the PID (this one has not made its folder yet).
bool server_gone(pid_t pid) {
    if (pid <= 0) return false;
    if (pid == getpid()) return true;
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// The folder name of parent, opened without following a link, if it is
// this user's; -1 otherwise.
int open_own_folder(int parent, const char* name) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// Calls take(dir, name) for each entry but "." and "..".
template <typename Take>
void each_entry(int fd, Take take) {
    int copy = dup(fd);
    if (copy < 0) return;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        close(copy);
        return;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") take(name);
    }
    closedir(dir);
}

// A room's folder: its regular files, then itself if that emptied it.
void remove_room(int rooms, const std::string& name) {
    int room = open_own_folder(rooms, name.c_str());
    if (room < 0) return;
    each_entry(room, [room](const std::string& file) {
        struct stat st;
        if (fstatat(room, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(room, file.c_str(), 0);
    });
    close(room);
    unlinkat(rooms, name.c_str(), AT_REMOVEDIR);
}

bool remove_rooms_folder(int parent, const std::string& name) {
    int rooms = open_own_folder(parent, name.c_str());
    if (rooms < 0) return false;
    // A server holds its folder's lock while it runs, wherever its PID is
    // told: a PID gone here may be one of another PID namespace's.
    if (flock(rooms, LOCK_EX | LOCK_NB) != 0) {
        close(rooms);
        return false;
    }
    each_entry(rooms, [rooms](const std::string& room) {
        if (room.compare(0, 5, "room-") == 0 && all_digits(room.substr(5))) remove_room(rooms, room);
    });
    close(rooms);
    return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

int remove_stale_rooms_folders(const std::string& parent) {
    int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int removed = 0;
    each_entry(fd, [&](const std::string& name) {
        pid_t pid = pid_in_name(name);
        if (!server_gone(pid)) return;
        if (remove_rooms_folder(fd, name)) {
            ++removed;
            std::fprintf(stderr, "keppu: removed the rooms' folder %s/%s of a server that is gone\n", parent.c_str(),
                         name.c_str());
        }
    });
    close(fd);
    return removed;
}

std::string make_rooms_folder(const std::string& parent, int& lock) {
    remove_stale_rooms_folders(parent);
    std::string pattern = parent + "/" + PREFIX + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    lock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (lock >= 0) close(lock);
        lock = -1;
        rmdir(pattern.c_str());
        errno = error;
        return {};
    }
    return pattern;
}
