// The folders of rooms left by servers that are gone: what a start removes
// and what it leaves, whatever else lies beside them.
#include "server/rooms_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_folder.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The PID of a process that has ended.
pid_t gone_pid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

void make_room(const std::string& rooms, int number) {
    std::string room = rooms + "/room-" + std::to_string(number);
    ASSERT_EQ(mkdir(rooms.c_str(), 0700) == 0 || exists(rooms), true);
    ASSERT_EQ(mkdir(room.c_str(), 0700), 0);
    write_file(room + "/logo1.map", "map");
    write_file(room + "/.logo1.map.Ab3dE9", "half-saved");
}

TEST(StaleRoomsFolders, OnlyRealFoldersOfServersThatAreGoneLoseOnlyTheirRoomsAndFiles) {
    ScratchFolder tmp;
    const std::string at = tmp.path + "/";
    const std::string dead = std::to_string(gone_pid());
    const std::string alive = std::to_string(getppid());
    mkdir((at + "elsewhere").c_str(), 0700);
    write_file(at + "elsewhere/precious.map", "keep");

    const std::string stale = at + "keppu-rooms-" + dead + "-a1B2c3";
    make_room(stale, 1);
    make_room(stale, 2);
    const std::string running = at + "keppu-rooms-" + alive + "-d4E5f6";
    make_room(running, 1);
    // A link in a folder's place, and a link and a stranger's folder inside one.
    const std::string linked = at + "keppu-rooms-" + dead + "-g7H8i9";
    symlink((at + "elsewhere").c_str(), linked.c_str());
    const std::string with_link = at + "keppu-rooms-" + dead + "-j1K2l3";
    make_room(with_link, 1);
    symlink((at + "elsewhere/precious.map").c_str(), (with_link + "/room-1/link.map").c_str());
    const std::string with_other = at + "keppu-rooms-" + dead + "-m4N5o6";
    make_room(with_other, 1);
    mkdir((with_other + "/notes").c_str(), 0700);
    // Names a server does not give.
    const std::string odd_names[] = {at + "keppu-rooms-" + dead, at + "keppu-rooms-x" + dead + "-p7Q8r9",
                                     at + "keppu-rooms-" + dead + "-s1T2u"};
    for (const std::string& odd : odd_names) make_room(odd, 1);
    // A server of another PID namespace: its PID is none here, its lock held.
    const std::string locked = at + "keppu-rooms-" + dead + "-v3W4x5";
    make_room(locked, 1);
    int lock = open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // flock locks are the open file's: another open of it is another holder.
    EXPECT_EQ(remove_stale_rooms_folders(tmp.path), 1);
    close(lock);

    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(exists(running + "/room-1/logo1.map"));
    EXPECT_TRUE(exists(linked));
    EXPECT_TRUE(exists(at + "elsewhere/precious.map"));
    EXPECT_TRUE(exists(with_link + "/room-1/link.map"));
    EXPECT_FALSE(exists(with_link + "/room-1/logo1.map"));
    EXPECT_TRUE(exists(with_other + "/notes"));
    EXPECT_FALSE(exists(with_other + "/room-1"));
    for (const std::string& odd : odd_names) EXPECT_TRUE(exists(odd + "/room-1/logo1.map")) << odd;
    EXPECT_TRUE(exists(locked + "/room-1/logo1.map"));
    // Its lock let go, the last is found stale too.
    EXPECT_EQ(remove_stale_rooms_folders(tmp.path), 1);
    EXPECT_FALSE(exists(locked));
}

TEST(StaleRoomsFolders, ANewFolderIsNamedForItsServerAndHoldsItsLock) {
    ScratchFolder tmp;
    int lock = -1;
    std::string folder = make_rooms_folder(tmp.path, lock);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind(tmp.path + "/keppu-rooms-" + std::to_string(getpid()) + "-", 0), 0u);
    int other = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    close(lock);
}

}  // namespace
