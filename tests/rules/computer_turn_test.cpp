// Esc while computer players play a test run: at many moments of their
// turns (the replay of their keys, their evaluation, the flashes of their
// squares, the turn change, the messages of a surrender and of the next
// test game) an Esc asks "Paluu valikoihin ? (k/e)" within a second of
// virtual time; "k" leaves at once and the run goes on when resumed.
#include "rules/computer_turn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "maps/map_generator.h"
#include "rules/game_loop.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/test_mode.h"
#include "tests/support/leave_computers.h"
#include "tests/support/scratch_folder.h"
#include "tui/key_input.h"
#include "tui/keyboard.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

const char QUESTION[] = "Paluu valikoihin ? (k/e)";

// The messages that a test run of computer players shows, by a part of
// their text on row 13.
const char* const MESSAGES[] = {"Testipeli numero", "antautuu", "Kierros vaihtuu", "kepussa", "Vuoro vaihtuu"};

std::string shown_message() {
    std::string row = headless::row_text(13);
    for (const char* m : MESSAGES)
        if (row.find(m) != std::string::npos) return m;
    return "the board";
}

struct Press {
    int64_t typed_at = -1;  // when the Esc became available
    int64_t asked_at = -1;  // when the question was first seen
    std::string during;     // what the screen showed when the Esc came
};

// One run of presses, each built when the one before it is answered, so
// that the answer can depend on what the screen showed.
struct PressRun {
    std::vector<Press> presses;
    int wanted = 0;
    // The press to answer with "k", or -1: every press is answered "e".
    int leave_at = -1;
    // Leave with "k" at the first press that comes during this message.
    std::string leave_during;
    int left_at_press = -1;
};

PressRun run;

// Virtual milliseconds from one answer to the next Esc: spread so that the
// presses fall at every phase of the turns.
int32_t gap(size_t i) { return static_cast<int32_t>((i * 7919 + 131) % 1777); }

void next_press();

void answer_press(size_t i) {
    Press& p = run.presses[i];
    if (headless::screen_text().find(QUESTION) != std::string::npos) p.asked_at = headless::now_ms() - 1;
    bool leave = static_cast<int>(i) == run.leave_at || (!run.leave_during.empty() && p.during == run.leave_during);
    if (leave && p.asked_at >= 0) {
        run.left_at_press = static_cast<int>(i);
        headless::key('k');
        return;
    }
    headless::key('e');
    if (static_cast<int>(run.presses.size()) < run.wanted) next_press();
    else leave_the_computers();
}

void next_press() {
    size_t i = run.presses.size();
    run.presses.push_back({});
    int32_t wait = gap(i);
    headless::probe([i, wait] { run.presses[i].typed_at = headless::now_ms() + wait; });
    headless::pause(wait);
    headless::probe([i] { run.presses[i].during = shown_message(); });
    headless::key(KEY_ESC);
    // The answer comes a millisecond after the question, so that what
    // typed it is the question and nothing before.
    headless::pause(1);
    headless::probe([i] { answer_press(i); });
}

class EscDuringComputerPlay : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        headless::start();
        run = PressRun{};
        toolkit_settings.sound_on = 0;
        write_duel_map();
    }

    // Two strength-6 players on a strip of land: slot 1 on columns 10-14
    // with its base at (10, 11), slot 2 on 15-19 with its base at (19, 11).
    // Their games are short and end with a surrender.
    static void write_duel_map() {
        game.player_count = 2;
        set_default_slots();
        for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
            for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x) {
                int owner = y >= 10 && y <= 12 && x >= 10 && x <= 19 ? (x <= 14 ? 1 : 2) : 0;
                board[x][y].owner = static_cast<int16_t>(owner);
                board[x][y].conquered = 0;
            }
        for (int i = 1; i <= 2; ++i) {
            player[i].player_type = 6;
                player[i].base_y = 11;
        }
        player[1].base_x = 10;
        player[2].base_x = 19;
        game.current_player = 1;
        game.round_number = 1;
        game.tries_left = 6;
        game.round_starter = 1;
        std::remove("duel.map");
        ASSERT_EQ(save_map("duel.map"), 1);
    }

    // Four computer players of mixed strengths on a random map: rounds
    // change, pockets are divided, players surrender.
    static void write_four_map() {
        game.player_count = 4;
        set_default_slots();
        const int strength[] = {0, 6, 2, 4, 5};
        for (int i = 1; i <= 4; ++i) player[i].player_type = static_cast<int16_t>(strength[i]);
        seed_random(3);
        generate_random_map();
        std::remove("four.map");
        ASSERT_EQ(save_map("four.map"), 1);
    }

    static void start_run(const char* map = "duel") {
        headless::keys({KEY_ENTER});
        headless::type(map);
        headless::keys({KEY_ENTER});
        ASSERT_EQ(start_test_run(), 1);
    }

    ScratchFolder folder;
};

struct SweepCase {
    const char* map;
    int presses;
    std::map<std::string, int> at_least;  // presses during each phase
};

TEST_F(EscDuringComputerPlay, EveryEscOfATestRunIsAnsweredWithinASecond) {
    const SweepCase cases[] = {
        {"duel", 400, {{"Testipeli numero", 10}, {"antautuu", 10}, {"the board", 200}}},
        {"four", 1500, {{"Kierros vaihtuu", 3}, {"kepussa", 3}, {"the board", 1000}}},
    };
    for (const SweepCase& c : cases) {
        SetUp();
        write_four_map();
        start_run(c.map);
        run.wanted = c.presses;
        next_press();
        EXPECT_EQ(run_game_loop(), CONTROL_MENU) << c.map;

        std::map<std::string, int> during;
        int answered = 0;
        int64_t slowest = 0;
        for (size_t i = 0; i < run.presses.size(); ++i) {
            const Press& p = run.presses[i];
            ++during[p.during];
            if (p.asked_at < 0) {
                ADD_FAILURE() << c.map << ": press " << i << " at " << p.typed_at << " ms during " << p.during
                              << " was never asked";
                continue;
            }
            int64_t latency = p.asked_at - p.typed_at;
            EXPECT_LE(latency, 1000) << c.map << ": press " << i << " during " << p.during;
            if (latency > slowest) slowest = latency;
            ++answered;
        }
        EXPECT_EQ(answered, c.presses) << c.map;
        std::printf("%s: Esc answered %d of %zu, slowest after %lld ms of virtual time; %d games in %lld ms\n",
                    c.map, answered, run.presses.size(), static_cast<long long>(slowest), game.test_games_played,
                    static_cast<long long>(headless::now_ms()));
        for (auto& [what, n] : during) std::printf("  %d during %s\n", n, what.c_str());
        // The presses met every phase of the run.
        for (auto& [what, n] : c.at_least) EXPECT_GE(during[what], n) << c.map << ": " << what;
    }
}

uint64_t board_hash() {
    uint64_t h = 1469598103934665603ull;
    for (int y = BOARD_MIN_Y; y <= BOARD_MAX_Y; ++y)
        for (int x = BOARD_MIN_X; x <= BOARD_MAX_X; ++x)
            h = (h ^ static_cast<uint64_t>(board[x][y].owner * 2 + board[x][y].conquered)) * 1099511628211ull;
    return h;
}

struct LeaveCase {
    const char* map;
    const char* during;  // leave at the first press during this message
};

TEST_F(EscDuringComputerPlay, KLeavesAtOnceAndTheRunGoesOnWhenResumed) {
    const LeaveCase cases[] = {
        {"duel", "the board"}, {"duel", "antautuu"},        {"duel", "Testipeli numero"},
        {"four", "kepussa"},   {"four", "Kierros vaihtuu"},
    };
    for (const LeaveCase& c : cases) {
        SetUp();
        write_four_map();
        start_run(c.map);
        run.wanted = 2000;
        run.leave_during = c.during;
        next_press();
        EXPECT_EQ(run_game_loop(), CONTROL_MENU) << c.during;
        ASSERT_GE(run.left_at_press, 0) << c.during << ": no press came during it";
        const Press& p = run.presses[run.left_at_press];
        // The rest of the turn runs without its pauses and flashes.
        EXPECT_LE(headless::now_ms() - p.asked_at, 5) << c.during;
        EXPECT_TRUE(key_queue_empty()) << c.during;
        EXPECT_EQ(game.test_run_active, 1) << c.during;
        for (const char* m : MESSAGES) EXPECT_EQ(headless::row_text(13).find(m), std::string::npos) << c.during;
        EXPECT_EQ(headless::screen_text().find(QUESTION), std::string::npos) << c.during;

        // Resumed, the run plays on.
        const int games = game.test_games_played;
        const uint64_t before = board_hash();
        run = PressRun{};
        headless::pause(60000);
        leave_the_computers();
        EXPECT_EQ(run_game_loop(), CONTROL_MENU) << c.during;
        EXPECT_TRUE(game.test_games_played > games || board_hash() != before) << c.during;
    }
}

// Looks at the run now and then, typing a key each time when typing is
// on; leaves once three games are over.
struct TypingWatch {
    static inline bool typing = false;
    static inline size_t looks = 0;
    static void look() {
        if (game.test_games_played >= 3) {
            leave_the_computers();
            return;
        }
        headless::pause(gap(looks));
        if (typing) {
            const int keys[] = {'x', KEY_ENTER, ext(SCAN_F1), ext(SCAN_DOWN), ext(SCAN_SHIFT_F1), ext(SCAN_DEL), ' '};
            headless::key(keys[looks % 7]);
        }
        ++looks;
        headless::probe(look);
    }
};

TEST_F(EscDuringComputerPlay, OtherKeysTypedDuringTheTurnsChangeNothing) {
    // The same run twice: once with nothing typed, once with keys typed
    // all along. The three games are the same games.
    struct Outcome {
        int games, rounds, wins1, wins2;
        size_t looks;
    };
    Outcome outcome[2];
    for (int typing = 0; typing <= 1; ++typing) {
        SetUp();
        start_run();
        TypingWatch::typing = typing;
        TypingWatch::looks = 0;
        headless::probe(TypingWatch::look);
        EXPECT_EQ(run_game_loop(), CONTROL_MENU);
        outcome[typing] = {game.test_games_played, game.test_total_rounds, game.test_wins[1], game.test_wins[2],
                           TypingWatch::looks};
    }
    EXPECT_GE(outcome[1].looks, 20u) << "keys were typed all through the games";
    EXPECT_EQ(outcome[1].games, outcome[0].games);
    EXPECT_EQ(outcome[1].rounds, outcome[0].rounds);
    EXPECT_EQ(outcome[1].wins1, outcome[0].wins1);
    EXPECT_EQ(outcome[1].wins2, outcome[0].wins2);
}

}  // namespace
