#include "cli/test_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tests/support/scratch_folder.h"
#include "tools/support/self_play.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/random.h"

namespace {

// A random map of four computer players of different strengths, so that
// the seed decides who wins.
void write_four_player_map(const char* name, int human_slot = 0) {
    SelfPlayGame setup{7, 4, {0, 2, 4, 5, 3}, 0};
    draw_self_play_map(setup);
    if (human_slot) player[human_slot].player_type = 0;
    write_file(name, map_file_bytes());
}

// Two computer players on islands of their own: neither can ever reach
// the other, so every turn ends a round and no game ever ends.
void write_island_map(const char* name) {
    reset_program_state();
    game.player_count = 2;
    set_default_slots();
    for (int p = 1; p <= 2; ++p) {
        player[p].player_type = 6;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) set_owner(player[p].base_x + dx, player[p].base_y + dy, p);
    }
    write_file(name, map_file_bytes());
}

struct RunOutput {
    int status = -1;
    std::string out, err;
};

std::vector<uint8_t> bytes_of(const char* name) {
    std::string text = read_file(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs the request with its output in memory; while the progress line
// runs, during() is called once it has shown anything, that is once the
// run has read its map.
// during runs in a process of its own at the first byte of progress: a
// thread of this process would be running (and holding malloc's or stdio's
// locks) while the run forks its workers, and a worker that inherits a held
// lock never wakes.
RunOutput test_run_request(const TestRunRequest& request, const std::function<void()>& during = nullptr) {
    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    pid_t watcher = fork();
    if (watcher == 0) {
        close(ends[1]);
        char byte;
        bool seen = false;
        while (read(ends[0], &byte, 1) == 1)
            if (!seen && during) {
                seen = true;
                during();
            }
        _exit(0);
    }
    close(ends[0]);
    FILE* progress = fdopen(ends[1], "w");
    char* out_text = nullptr;
    size_t out_size = 0;
    FILE* out = open_memstream(&out_text, &out_size);
    RunOutput run;
    run.status = run_test_run(request, out, progress);
    std::fclose(out);
    std::fclose(progress);
    int status = 0;
    waitpid(watcher, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the watcher failed";
    run.out.assign(out_text, out_size);
    std::free(out_text);
    return run;
}

RunOutput test_run(const char* map, long games, uint32_t seed, int jobs, int round_limit = TEST_RUN_ROUND_LIMIT) {
    TestRunRequest request;
    request.map_path = map;
    request.games = games;
    request.seed = seed;
    request.jobs = jobs;
    request.round_limit = round_limit;
    char *out_text = nullptr, *err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    FILE* out = open_memstream(&out_text, &out_size);
    FILE* err = open_memstream(&err_text, &err_size);
    RunOutput run;
    run.status = run_test_run(request, out, err);
    std::fclose(out);
    std::fclose(err);
    run.out.assign(out_text, out_size);
    run.err.assign(err_text, err_size);
    std::free(out_text);
    std::free(err_text);
    return run;
}

// The win count printed after each name in the report.
std::map<std::string, int> wins_in_report(const std::string& report) {
    std::map<std::string, int> wins;
    std::istringstream lines(report);
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Pelaaja:", 0) == 0) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (line.empty()) break;
        std::istringstream words(line);
        std::string name;
        int count = -1;
        words >> name >> count;
        wins[name] = count;
    }
    return wins;
}

std::string line_starting(const std::string& text, const std::string& start) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

class TestRunTest : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// What the test mode's own result window says after the first game of a
// run started from the main menu, with the random generator started from
// seed just as the map name is entered.
struct WindowResult {
    std::map<std::string, int> wins;
    std::string games, length;
};

namespace in_game {

WindowResult* result = nullptr;

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void answer(int key) {
    headless::pause(1);
    headless::key(key);
}

// The menu bar shows its open title on light grey only while the menus
// have the keyboard.
bool in_the_menus() {
    size_t at = headless::row_text(3).find("Toiminta");
    return at != std::string::npos && headless::background_at(static_cast<int>(at) + 1, 3) == 7;
}

void read_results() {
    // With four players the window spans rows 14-24: names from column 7,
    // wins from column 19.
    for (int i = 1; i <= 4; ++i) {
        std::istringstream name(headless::row_text(16 + i, 7, 18));
        std::string n;
        name >> n;
        result->wins[n] = std::atoi(headless::row_text(16 + i, 19, 25).c_str());
    }
    result->games = trimmed(headless::row_text(22, 7, 25));
    result->length = trimmed(headless::row_text(23, 7, 25));
}

// Back in the menus: Toiminta opens on Testaus, the test menu on Testiajo;
// Testitulos is read, then the program is left.
void open_results() {
    answer(KEY_ENTER);
    answer(KEY_ENTER);
    answer(ext(SCAN_DOWN));
    answer(KEY_ENTER);
    headless::probe(read_results);
    answer(KEY_SPACE);
    answer(KEY_ESC);
    answer(KEY_ESC);
    answer(KEY_ESC);
    answer('q');
}

// Esc and "k" until the menus answer; again and again, in case a message
// or the end of a turn took the Esc.
void leave_the_game() {
    if (in_the_menus()) return open_results();
    headless::keys({KEY_ESC, 'k'});
    headless::pause(1000);
    headless::probe(leave_the_game);
}

// Once a virtual second, as a user watching the bottom line would, until
// the second game of the run has begun.
void watch_for_second_game() {
    if (headless::row_text(25).find("Testiajo numero: 2") != std::string::npos) return leave_the_game();
    headless::pause(1000);
    headless::probe(watch_for_second_game);
}

}  // namespace in_game

WindowResult first_game_in_the_test_mode(const char* map_name, uint32_t seed) {
    using in_game::answer;
    reset_program_state();
    headless::start();
    for (int i = 0; i < 4; ++i) answer(KEY_SPACE);  // the information messages
    answer(KEY_ENTER);                              // Toiminta
    for (int i = 0; i < 5; ++i) answer(ext(SCAN_DOWN));
    answer(KEY_ENTER);  // Testaus
    answer(KEY_ENTER);  // Testiajo
    answer(KEY_ENTER);  // Aloita uusi
    headless::pause(1);
    headless::type(map_name);
    headless::probe([seed] { seed_random(seed); });
    headless::key(KEY_ENTER);
    headless::probe(in_game::watch_for_second_game);
    WindowResult result;
    in_game::result = &result;
    program_main();
    in_game::result = nullptr;
    return result;
}

TEST_F(TestRunTest, EachGameIsTheGameTheTestModePlaysFromTheSameSeed) {
    write_four_player_map("vier.map");
    std::map<std::string, int> winners_seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        WindowResult window = first_game_in_the_test_mode("vier", seed);
        ASSERT_EQ(window.games, "Pelejä yht:   1");
        ASSERT_EQ(window.wins.size(), 4u);

        RunOutput run = test_run("vier.map", 1, seed, 1);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(wins_in_report(run.out), window.wins) << "seed " << seed << "\n" << run.out;
        EXPECT_EQ(line_starting(run.out, "Testitulos:"), "Testitulos: vier.map, siemen " + std::to_string(seed));
        EXPECT_EQ(line_starting(run.out, "Keskim.kesto:"), window.length) << "seed " << seed << "\n" << run.out;
        for (auto& [name, wins] : window.wins)
            if (wins == 1) ++winners_seen[name];
    }
    // The seeds matter: not every game has the same winner.
    EXPECT_GE(winners_seen.size(), 2u);
}

TEST_F(TestRunTest, FourJobsPrintExactlyWhatOneJobPrints) {
    write_four_player_map("vier.map");
    RunOutput one = test_run("vier.map", 24, 11, 1);
    RunOutput four = test_run("vier.map", 24, 11, 4);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(one.err, "");
    EXPECT_NE(one.out.find("Pelejä yht:   24"), std::string::npos) << one.out;
}

TEST_F(TestRunTest, TheReportAddsUpTheGamesPlayedOneByOne) {
    write_four_player_map("vier.map");
    std::map<std::string, int> wins;
    long rounds = 0;
    for (uint32_t seed = 20; seed < 28; ++seed) {
        TestGameRecord r = play_test_game(bytes_of("vier.map"), seed, TEST_RUN_ROUND_LIMIT);
        ASSERT_EQ(r.loaded, 1);
        ASSERT_EQ(r.finished, 1);
        ++wins[cp437::to_utf8(r.winner)];
        rounds += r.rounds;
    }
    RunOutput run = test_run("vier.map", 8, 20, 3);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, int> reported = wins_in_report(run.out);
    for (auto& [name, count] : wins) EXPECT_EQ(reported[name], count) << name << "\n" << run.out;
    char length[40];
    std::snprintf(length, sizeof length, "Keskim.kesto: %.1f", static_cast<double>(rounds) / 8.0);
    EXPECT_EQ(line_starting(run.out, "Keskim.kesto:"), length) << run.out;
    EXPECT_EQ(line_starting(run.out, "Testitulos:"), "Testitulos: vier.map, siemenet 20-27");
}

// Where a game ended: every square's owner and state, and the random
// generator's next number.
std::string end_of_game() {
    std::string state;
    for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y) state += static_cast<char>('0' + square_owner(x, y) * 2 + is_conquered(x, y));
    return state + " " + std::to_string(random_number());
}

TEST_F(TestRunTest, AGameNobodyWatchesSkipsTheScreensTimeAndDecidesAllAsAWatchedOne) {
    write_four_player_map("vier.map");
    std::vector<uint8_t> map = bytes_of("vier.map");
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        start_self_play_console();
        ASSERT_TRUE(load_map("vier.map"));
        seed_random(seed);
        SelfPlayResult watched = play_out_game(TEST_RUN_ROUND_LIMIT);
        std::string watched_end = end_of_game();
        EXPECT_GT(headless::now_ms(), 600000) << "a watched game spends minutes on its effects";
        EXPECT_GT(headless::timed_waits(), 10) << "and waits while its messages stand";

        TestGameRecord unwatched = play_test_game(map, seed, TEST_RUN_ROUND_LIMIT);
        // The one wait left is for the key that closes the closing message,
        // which the run gives at once.
        EXPECT_EQ(headless::timed_waits(), 1) << "seed " << seed;
        EXPECT_EQ(unwatched.finished, watched.finished) << "seed " << seed;
        EXPECT_EQ(unwatched.rounds, watched.rounds) << "seed " << seed;
        EXPECT_STREQ(unwatched.winner, watched.winner_name) << "seed " << seed;
        EXPECT_EQ(end_of_game(), watched_end) << "seed " << seed;
    }
}

TEST_F(TestRunTest, GamesThatNeverEndAreStoppedAndListedWithTheirSeeds) {
    write_island_map("saaret.map");
    RunOutput run = test_run("saaret.map", 3, 41, 2, 20);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Testipelejä ei pelattu"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Keskeytetyt:  3 (kierrosraja 20), siemenet:\n  41 42 43\n"), std::string::npos)
        << run.out;
}

TEST_F(TestRunTest, AStoppedGameIsStoppedAfterTheRoundLimit) {
    write_island_map("saaret.map");
    TestGameRecord r = play_test_game(bytes_of("saaret.map"), 1, 20);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.finished, 0);
    EXPECT_EQ(r.rounds, 21);  // stopped as the round after the limit began
    EXPECT_STREQ(r.winner, "");
}

TEST_F(TestRunTest, AMapReplacedDuringTheRunChangesNoGame) {
    write_four_player_map("vier.map");
    TestRunRequest request;
    request.map_path = "vier.map";
    request.games = 12;
    request.jobs = 2;
    RunOutput undisturbed = test_run("vier.map", request.games, request.seed, request.jobs);
    ASSERT_EQ(undisturbed.status, 0) << undisturbed.err;
    request.progress = true;
    for (const char* replacement : {"damaged", "another map", "gone"}) {
        write_four_player_map("vier.map");
        RunOutput run = test_run_request(request, [replacement] {
            std::string name = replacement;
            if (name == "gone") {
                std::remove("vier.map");
                return;
            }
            if (name == "damaged") {
                write_file("uusi.map", "4 1 1 6 1 \r\n");
            } else {
                SelfPlayGame other{8, 2, {0, 1, 6}, 0};
                draw_self_play_map(other);
                write_file("uusi.map", map_file_bytes());
            }
            // Replaced as a save replaces it, in one step.
            std::rename("uusi.map", "vier.map");
        });
        EXPECT_EQ(run.status, 0) << replacement;
        EXPECT_EQ(run.out, undisturbed.out) << replacement;
    }
}

TEST_F(TestRunTest, ADamagedMapIsRefusedWithTheLoadersReason) {
    write_file("rikki.map", "4 1 1 6 1 \r\n\" Punainen \" 6 4 12\r\n");
    RunOutput run = test_run("rikki.map", 5, 1, 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "keppu: rikki.map: Tiedostoa ei löydy levyltä.\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(TestRunTest, AMissingMapIsRefusedWithTheLoadersReason) {
    RunOutput run = test_run("puuttuu.map", 5, 1, 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "keppu: puuttuu.map: Tiedostoa ei löydy levyltä.\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(TestRunTest, AGameWhoseBytesHoldNoMapIsMarkedSoWithoutWaiting) {
    TestGameRecord r = play_test_game(std::vector<uint8_t>{'4', ' ', '1'}, 1, TEST_RUN_ROUND_LIMIT);
    EXPECT_EQ(r.loaded, 0);
    EXPECT_EQ(r.finished, 0);
}

TEST_F(TestRunTest, AHumanSlotIsRefusedByName) {
    write_four_player_map("ihminen.map", 3);
    RunOutput run = test_run("ihminen.map", 5, 1, 1);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ihminen.map: player 3 (Vihreä) is a human"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(TestRunTest, AMapWithoutPlayersIsRefused) {
    reset_program_state();
    game.player_count = 0;
    write_file("tyhja.map", map_file_bytes());
    RunOutput run = test_run("tyhja.map", 5, 1, 1);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("tyhja.map holds no players"), std::string::npos) << run.err;
}

}  // namespace
