// Speed of the computer player on four-player random maps: one planning
// pass, the classification of a whole board, and whole games.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "board/board.h"
#include "computer/ai_tags.h"
#include "computer/evaluation.h"
#include "console/headless.h"
#include "maps/map_generator.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "tools/support/self_play.h"
#include "tui/random.h"

namespace {

// Every allocation of the process is counted, so that a pass can show it
// takes none.
long allocations = 0;

void four_player_map(uint32_t seed) {
    reset_program_state();
    headless::start();
    game.player_count = 4;
    set_default_slots();
    for (int i = 1; i <= MAX_PLAYERS; ++i) player[i].player_type = 6;
    seed_random(seed);
    generate_random_map();
    // Some conquered land near every base, as in a game under way.
    for (int i = 1; i <= 4; ++i)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = player[i].base_x + dx, y = player[i].base_y + dy;
                if (square_owner(x, y) == i) set_conquered(x, y);
            }
}

void BM_PlanningPass(benchmark::State& state) {
    four_player_map(static_cast<uint32_t>(state.range(0)));
    classify_all_squares();
    game.computer_ready = 1;
    game.current_player = 1;
    long before = allocations;
    long passes = 0;
    for (auto _ : state) {
        MoveChoice choice;
        int count;
        benchmark::DoNotOptimize(evaluate_and_choose(choice, count));
        benchmark::DoNotOptimize(count);
        ++passes;
    }
    state.counters["allocations_per_pass"] =
        passes ? static_cast<double>(allocations - before) / static_cast<double>(passes) : 0.0;
}
BENCHMARK(BM_PlanningPass)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_InitComputerPlayer(benchmark::State& state) {
    four_player_map(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        init_computer_player();
        benchmark::DoNotOptimize(board[20][14].ai_cell[1]);
    }
}
BENCHMARK(BM_InitComputerPlayer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A whole game of four strength-6 players through the game loop, a new
// seed (so a new map) every iteration.
void BM_WholeGame(benchmark::State& state) {
    uint32_t seed = 1;
    int unfinished = 0;
    for (auto _ : state) {
        SelfPlayGame setup{seed++, 4, {0, 6, 6, 6, 6}, 300};
        SelfPlayResult r = play_self_play_game(setup);
        unfinished += !r.finished;
        benchmark::DoNotOptimize(r.board_hash);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["unfinished"] = unfinished;
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(50);

}  // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
