// A game on the terminal saving over one map again and again, stopped in
// the middle of a save and ended there by a signal: the map stays whole,
// and SIGTERM leaves no file of the save beside it. SIGKILL can clean up
// nothing; a start removes what it left once it is a minute old.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "console/terminal.h"
#include "maps/map_file.h"
#include "maps/save_leftovers.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tui/backend.h"
#include "tui/key_input.h"

namespace {

using Clock = std::chrono::steady_clock;

void two_player_map() {
    reset_program_state();
    game.player_count = 2;
    set_default_slots();
}

// The child: the game on the terminal of a pseudo-terminal, saving for
// ever, each overwrite confirmed with "k" from the key queue.
[[noreturn]] void save_for_ever(int terminal) {
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);
    setenv("TERM", "xterm", 1);
    two_player_map();
    use_backend(&TERMINAL_BACKEND);
    console_backend->start();
    for (;;) {
        const uint8_t yes = 'k';
        if (access("kill.map", F_OK) == 0) push_keys(1, &yes);
        save_map("kill.map");
    }
}

std::vector<std::string> names_here() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
    return names;
}

std::vector<std::string> save_files_here() {
    std::vector<std::string> found;
    for (const std::string& name : names_here())
        if (is_save_leftover_name(name.c_str())) found.push_back(name);
    return found;
}

// A file of a save that was not there before: the child's, made now.
bool a_save_is_under_way(const std::vector<std::string>& before) {
    for (const std::string& name : save_files_here())
        if (std::find(before.begin(), before.end(), name) == before.end()) return true;
    return false;
}

// What the terminal shows is read and thrown away, so that the child never
// waits for room to write.
void drain(int master) {
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
}

struct Ending {
    bool started = false;        // the first save was on the disk
    bool stopped_inside = false;  // the child was stopped with its file there
    int status = 0;
};

// One child, stopped where its save's file exists and ended by sig there.
Ending end_a_save(int sig) {
    Ending ending;
    const std::vector<std::string> left_before = save_files_here();
    int master = -1, terminal = -1;
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &terminal, nullptr, nullptr, &size) != 0) return ending;
    fcntl(master, F_SETFL, O_NONBLOCK);
    pid_t pid = fork();
    if (pid == 0) {
        close(master);
        save_for_ever(terminal);
    }
    close(terminal);
    // Generous for a busy machine; every step below usually takes a few
    // milliseconds.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!(ending.started = access("kill.map", F_OK) == 0) && Clock::now() < deadline) {
        drain(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (ending.started && !ending.stopped_inside && Clock::now() < deadline) {
        drain(master);
        if (!a_save_is_under_way(left_before)) continue;
        kill(pid, SIGSTOP);
        int status = 0;
        waitpid(pid, &status, WUNTRACED);
        // Stopped while its file exists: between the file's making and
        // the rename that takes it away.
        ending.stopped_inside = a_save_is_under_way(left_before);
        if (!ending.stopped_inside) kill(pid, SIGCONT);
    }
    kill(pid, sig);
    kill(pid, SIGCONT);
    while (waitpid(pid, &ending.status, WNOHANG) == 0) {
        drain(master);
        if (Clock::now() > deadline + std::chrono::seconds(10)) {
            kill(pid, SIGKILL);
            waitpid(pid, &ending.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(master);
    return ending;
}

std::string expected_map() {
    two_player_map();
    return map_file_bytes();
}

TEST(InterruptedSave, SigtermInTheMiddleOfASaveLeavesTheMapWholeAndNoOtherFile) {
    ScratchFolder folder;
    const std::string whole = expected_map();
    constexpr int KILLS = 40;
    int inside = 0;
    for (int i = 0; i < KILLS; ++i) {
        Ending e = end_a_save(SIGTERM);
        ASSERT_TRUE(e.started) << "kill " << i << ": the game never saved";
        inside += e.stopped_inside;
        EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGTERM) << "kill " << i << ": " << e.status;
        EXPECT_EQ(names_here(), std::vector<std::string>{"kill.map"}) << "kill " << i;
        EXPECT_EQ(read_file("kill.map"), whole) << "kill " << i;
    }
    EXPECT_EQ(inside, KILLS) << "every kill came in the middle of a save";
    std::printf("%d SIGTERMs, %d of them in the middle of a save\n", KILLS, inside);
}

TEST(InterruptedSave, SigkillLeavesTheSavesFileWhichAStartRemovesOnceAMinuteOld) {
    ScratchFolder folder;
    const std::string whole = expected_map();
    constexpr int KILLS = 5;
    int left = 0;
    for (int i = 0; i < KILLS; ++i) {
        Ending e = end_a_save(SIGKILL);
        ASSERT_TRUE(e.started && e.stopped_inside) << "kill " << i;
        EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGKILL) << "kill " << i;
        EXPECT_EQ(read_file("kill.map"), whole) << "kill " << i;
        left = static_cast<int>(names_here().size()) - 1;
        EXPECT_EQ(left, i + 1) << "kill " << i << ": each kill left its file";
    }
    std::time_t now = std::time(nullptr);
    EXPECT_EQ(remove_save_leftovers(now), 0) << "files of saves younger than a minute stay";
    EXPECT_EQ(remove_save_leftovers(now + 61), KILLS);
    EXPECT_EQ(names_here(), std::vector<std::string>{"kill.map"});
}

}  // namespace
