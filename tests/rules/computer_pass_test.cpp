// Every turn of a computer player ends, whatever the board holds: a plan
// whose keys changed nothing is followed by a pass.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "rules/computer_turn.h"
#include "rules/game_loop.h"
#include "shell/program_state.h"
#include "tests/support/leave_computers.h"
#include "tests/support/scratch_folder.h"
#include "tools/support/self_play.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

// Two computer players, A with its base at (5, 5) on the left half, B at
// (35, 20) on the right; rows give each alliance row.
std::string two_halves_map(const char* row_a, const char* row_b) {
    std::string bytes = "2 1 1 6 1 \r\n\" A \" 2 4 12 0 5 5 ";
    bytes += row_a;
    bytes += "\" B \" 2 1 9 0 35 20 ";
    bytes += row_b;
    bytes += "\r\n";
    for (int y = 4; y <= 24; ++y) bytes += std::string(10, '\x11') + std::string(10, '\x22');
    return bytes + "\r\n";
}

constexpr uint32_t TURNS_WANTED = 400;

// A allied to B while B is not allied to A: the rules then disagree on
// whether B may still attack A. The round changes while B's computer
// player still plans an attack on A's base that the cross check refuses,
// and B's turn used to last for ever. No file can bring this any more
// (the loader refuses it); the test makes it by hand. Its turns end now,
// though neither side can win: the game is left after enough of them.
void play_one_sided_game(uint32_t seed) {
    reset_program_state();
    headless::start();
    toolkit_settings.sound_on = 0;
    if (!load_map("halves.map")) _exit(2);
    allied[1][2] = 1;
    allied[2][1] = 0;
    seed_random(seed);
    turns_leave_at = TURNS_WANTED;
    headless::probe(leave_once_enough_turns_ended);
    SelfPlayResult result = play_out_game(300);
    _exit(result.finished || result.rounds > 300 || turns_ended() >= TURNS_WANTED ? 0 : 3);
}

TEST(ComputerPass, EveryTurnOfAOneSidedAllianceEnds) {
    ScratchFolder folder;
    write_file("halves.map", two_halves_map("1 0 ", "0 1 "));
    // Seed 1 was never stuck; the others were, each for ever.
    const uint32_t seeds[] = {1, 20, 28, 32, 33, 44, 86};
    std::map<pid_t, uint32_t> running;
    for (uint32_t seed : seeds) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) play_one_sided_game(seed);
        running[pid] = seed;
    }
    // A few seconds each, even on a busy machine; a stuck game never ends.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "seed " << it->second << ", status " << status;
        running.erase(it);
    }
    for (auto [pid, seed] : running) {
        ADD_FAILURE() << "the game of seed " << seed << " stopped ending its turns";
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The same halves with alliances the player table can make play as before:
// the map loads and every game comes to an end or to the round limit.
TEST(ComputerPass, TheOneSidedAllianceIsRefusedAndTheMutualOnesPlay) {
    ScratchFolder folder;
    struct Case {
        const char *row_a, *row_b;
        int loads;
    } cases[] = {
        {"1 1 ", "0 1 ", 0},
        {"1 0 ", "1 1 ", 0},
        {"1 0 ", "0 1 ", 1},
        {"1 1 ", "1 1 ", 1},
    };
    for (const Case& c : cases) {
        write_file("halves.map", two_halves_map(c.row_a, c.row_b));
        reset_program_state();
        headless::start();
        toolkit_settings.sound_on = 0;
        if (!c.loads) headless::key(13);  // closes the file error
        ASSERT_EQ(load_map("halves.map"), c.loads) << c.row_a << "/" << c.row_b;
        EXPECT_TRUE(headless::script_empty());
        if (!c.loads) continue;
        seed_random(20);
        SelfPlayResult result = play_out_game(300);
        EXPECT_TRUE(result.finished || result.rounds == 301) << c.row_a << "/" << c.row_b;
    }
}

}  // namespace
