/*
 * Starts a room's game as a child process, ends and collects it, and keeps its folder within
 * bounds. The child is a fork that limits itself and then executes this same program, joined to
 * the server by a socketpair. A started room has to be passed to end_room_process, or it stays
 * uncollected.
 */
#include "server/room_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ROOM_FD = 3;

void limit(int resource, rlim_t value) {
    // Soft and hard limit alike, so that the game cannot simply raise the soft one again.
    rlimit r{value, value};
    setrlimit(resource, &r);
}

// In the child: the room's folder, bounded files, the socketpair as fd 3
// and nothing else open, then this program in room mode.
[[noreturn]] void become_room(const std::string& folder, int fd, int32_t fixed_time) {
    // Has the kernel kill the game when its parent goes; the setting outlives the execve.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(folder.c_str()) != 0) _exit(127);
    limit(RLIMIT_FSIZE, MAX_ROOM_FILE);
    limit(RLIMIT_NOFILE, 32);
    // dup2 gives a copy without close-on-exec. When fd is 3 already it would change nothing, so
    // the flag is cleared by hand.
    if (fd != ROOM_FD) {
        if (dup2(fd, ROOM_FD) < 0) _exit(127);
    } else {
        fcntl(fd, F_SETFD, 0);
    }
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
    }
    // Stderr stays the server's, as only 0 and 1 were replaced.
    closefrom(ROOM_FD + 1);
    std::string time = std::to_string(fixed_time);
    // A negative fixed_time puts a null third from the end, which ends the arguments there, so the
    // time after it is not seen.
    const char* argv[] = {"keppu", "--room", "3", fixed_time >= 0 ? "--fixed-time" : nullptr, time.c_str(), nullptr};
    char* env[] = {nullptr};
    execve("/proc/self/exe", const_cast<char* const*>(argv), env);
    _exit(127);
}

struct FolderFile {
    std::string name;
    long size;
    timespec changed;
};

constexpr const char START_MAP[] = "logo1.map";

// The start map first, then the oldest first; by name among files of one
// moment, so that the same files are kept on every pass.
bool kept_before(const FolderFile& a, const FolderFile& b) {
    bool a_start = a.name == START_MAP, b_start = b.name == START_MAP;
    if (a_start != b_start) return a_start;
    if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec < b.changed.tv_sec;
    if (a.changed.tv_nsec != b.changed.tv_nsec) return a.changed.tv_nsec < b.changed.tv_nsec;
    return a.name < b.name;
}

std::vector<FolderFile> folder_files(const std::string& folder) {
    std::vector<FolderFile> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* entry = readdir(dir)) {
        struct stat st;
        // A symbolic link is measured as itself, not as its target. Directories are passed over,
        // "." and ".." among them.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        files.push_back({entry->d_name, static_cast<long>(st.st_size), st.st_mtim});
    }
    closedir(dir);
    return files;
}

}  // namespace

bool start_room_process(const std::string& folder, int32_t fixed_time, RoomProcess& room) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        std::perror("keppu: socketpair");
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("keppu: fork");
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    if (pid == 0) become_room(folder, pair[1], fixed_time);
    // With the child's end closed here, the server reads end of file once the game is gone.
    close(pair[1]);
    room.pid = pid;
    room.fd = pair[0];
    return true;
}

bool end_room_process(RoomProcess& room) {
    if (room.pid <= 0) return false;
    int status = 0;
    // A game that ended closes its end a moment before it can be collected.
    pid_t got = 0;
    // Up to 100 tries a millisecond apart, so about a tenth of a second before it is killed.
    for (int i = 0; i < 100 && got == 0; ++i) {
        got = waitpid(room.pid, &status, WNOHANG);
        if (got == 0) usleep(1000);
    }
    // Worked out before the kill, so a game that had to be killed gives false.
    bool by_itself = got == room.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (got == 0) {
        kill(room.pid, SIGKILL);
        waitpid(room.pid, &status, 0);
    }
    room.pid = -1;
    return by_itself;
}

int trim_room_folder(const std::string& folder) {
    std::vector<FolderFile> files = folder_files(folder);
    int removed = 0;
    std::sort(files.begin(), files.end(), kept_before);
    long total = 0;
    int count = 0;
    for (const FolderFile& f : files) {
        total += f.size;
        ++count;
        // A removed file is taken off the totals again, so a later, smaller one may still fit. At
        // 1,000,000 bytes a file of 60,000 passes 1,048,576 and goes, while a following one of
        // 40,000 stays. The start map counts towards both totals.
        if (f.name != START_MAP && (total > MAX_ROOM_FOLDER || count > MAX_ROOM_FILES)) {
            unlink((folder + "/" + f.name).c_str());
            total -= f.size;
            --count;
            ++removed;
        }
    }
    return removed;
}

void remove_room_folder(const std::string& folder) {
    for (const FolderFile& f : folder_files(folder)) unlink((folder + "/" + f.name).c_str());
    // Succeeds only on an empty folder, so the files go first.
    rmdir(folder.c_str());
}
