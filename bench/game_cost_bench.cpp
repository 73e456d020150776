// What a whole test-run game costs against the computer player's planning
// passes within it: the games of keppu --test-run on one job, each from
// its seed, with every planning pass timed where it is called.
//
//   game_cost_bench [--benchmark_filter=...]
//
// Reported per game: game_ms (the whole game, the map loaded from its
// bytes), planning_ms (the passes alone), passes, and their ratio
// game_per_planning; the goal is a game within 1.5 planning times.
// The build links this program with --wrap of the planning pass, so that
// the game calls it through the timer below and nothing in the game knows.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <vector>

#include "cli/test_run.h"
#include "computer/evaluation.h"
#include "maps/map_file.h"
#include "tools/support/self_play.h"

namespace {

constexpr uint32_t GAMES = 40;

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct PlanningClock {
    int64_t ns = 0;
    long passes = 0;
};

PlanningClock planning;

std::vector<uint8_t> map_bytes(const SelfPlayGame& setup) {
    draw_self_play_map(setup);
    std::string bytes = map_file_bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void run(benchmark::State& state, const SelfPlayGame& setup) {
    std::vector<uint8_t> map = map_bytes(setup);
    planning = PlanningClock{};
    int64_t game_ns = 0;
    long games = 0, unfinished = 0;
    for (auto _ : state) {
        for (uint32_t seed = 1; seed <= GAMES; ++seed) {
            int64_t start = now_ns();
            TestGameRecord r = play_test_game(map, seed, 300);
            game_ns += now_ns() - start;
            unfinished += !r.finished;
            ++games;
        }
    }
    double per_game = static_cast<double>(games);
    state.counters["game_ms"] = static_cast<double>(game_ns) / 1e6 / per_game;
    state.counters["planning_ms"] = static_cast<double>(planning.ns) / 1e6 / per_game;
    state.counters["passes"] = static_cast<double>(planning.passes) / per_game;
    state.counters["game_per_planning"] =
        planning.ns ? static_cast<double>(game_ns) / static_cast<double>(planning.ns) : 0.0;
    state.counters["unfinished"] = static_cast<double>(unfinished);
}

// Four strength-6 players, and four of mixed strengths.
void BM_GameStrengthSix(benchmark::State& state) { run(state, {7, 4, {0, 6, 6, 6, 6}, 0}); }
void BM_GameMixed(benchmark::State& state) { run(state, {7, 4, {0, 2, 4, 5, 3}, 0}); }
BENCHMARK(BM_GameStrengthSix)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameMixed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The game's planning pass, through the linker's --wrap: __real_ is the
// pass itself.
int real_evaluate_and_choose(MoveChoice& choice, int& count) __asm__("__real__Z19evaluate_and_chooseR10MoveChoiceRi");
int timed_evaluate_and_choose(MoveChoice& choice, int& count) __asm__("__wrap__Z19evaluate_and_chooseR10MoveChoiceRi");

int timed_evaluate_and_choose(MoveChoice& choice, int& count) {
    int64_t start = now_ns();
    int result = real_evaluate_and_choose(choice, count);
    planning.ns += now_ns() - start;
    ++planning.passes;
    return result;
}

BENCHMARK_MAIN();
