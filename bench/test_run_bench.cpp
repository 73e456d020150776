// Speed of the command-line test run: games a second on a four-player
// random map of the default size, with one worker process and with more.
//
//   test_run_bench [--benchmark_filter=...]
//
// Each iteration is a whole run of 200 games from seed 1, the workers
// started and the report printed (to /dev/null), timed by the wall clock;
// games_per_worker_cpu_s divides by the CPU time the workers used, which a
// busy machine does not change.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/test_run.h"
#include "maps/map_file.h"
#include "tools/support/self_play.h"

namespace {

constexpr long GAMES = 200;

// A random map of the default size for four computer players, written
// once to a file of its own.
std::string four_player_map(const SelfPlayGame& setup) {
    char path[] = "/tmp/keppu-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    draw_self_play_map(setup);
    std::string bytes = map_file_bytes();
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
    return path;
}

// CPU seconds of the ended and reaped child processes so far.
double children_cpu_seconds() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void run(benchmark::State& state, const SelfPlayGame& setup) {
    std::string map = four_player_map(setup);
    FILE* sink = std::fopen("/dev/null", "w");
    TestRunRequest request;
    request.map_path = map;
    request.games = GAMES;
    request.seed = 1;
    request.jobs = static_cast<int>(state.range(0));
    double cpu_before = children_cpu_seconds();
    for (auto _ : state)
        if (run_test_run(request, sink, stderr) != 0) state.SkipWithError("the test run failed");
    double worker_cpu = children_cpu_seconds() - cpu_before;
    std::fclose(sink);
    unlink(map.c_str());
    state.counters["games_per_s"] =
        benchmark::Counter(static_cast<double>(GAMES * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["games_per_worker_cpu_s"] = static_cast<double>(GAMES * state.iterations()) / worker_cpu;
}

// Four strength-6 players: the strongest, and the same game from every seed.
void BM_TestRunStrengthSix(benchmark::State& state) { run(state, {7, 4, {0, 6, 6, 6, 6}, 0}); }
// Four players of mixed strengths: every seed its own game.
void BM_TestRunMixed(benchmark::State& state) { run(state, {7, 4, {0, 2, 4, 5, 3}, 0}); }

void jobs(benchmark::internal::Benchmark* b) {
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long j : {1L, 2L, 4L, 8L})
        if (j <= cores) b->Arg(j);
    if (cores != 1 && cores != 2 && cores != 4 && cores != 8) b->Arg(cores);
    b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(BM_TestRunStrengthSix)->Apply(jobs);
BENCHMARK(BM_TestRunMixed)->Apply(jobs);

}  // namespace

BENCHMARK_MAIN();
