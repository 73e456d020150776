// Games between computer players of given strengths, headless, each from
// a seed, on random maps; prints wins, average rounds and the games that
// did not end within the round limit.
//
//   tournament [--games N] [--seed S] [--round-limit R] [--four N]
//
// Without --four: for every strength A = 1..6, N two-player games of A
// against strength 1 and N against strength 6, A taking the first slot in
// every other game. --four N: N games of four strength-6 players, with
// the CPU time per game.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "tools/support/self_play.h"

namespace {

double cpu_ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Tally {
    int games = 0, wins_a = 0, wins_b = 0, unfinished = 0;
    long rounds = 0;
};

Tally play_pairing(int a, int b, int games, uint32_t seed, int limit) {
    Tally t;
    for (int g = 0; g < games; ++g) {
        SelfPlayGame setup{seed + static_cast<uint32_t>(g), 2, {0, a, b, 0, 0}, limit};
        bool swapped = g % 2 == 1;
        if (swapped) std::swap(setup.strength[1], setup.strength[2]);
        SelfPlayResult r = play_self_play_game(setup);
        ++t.games;
        t.rounds += r.rounds;
        if (!r.finished) {
            ++t.unfinished;
            std::fprintf(stderr, "unfinished: seed %u, strength %d in slot 1, %d in slot 2\n", setup.seed,
                         setup.strength[1], setup.strength[2]);
        }
        else if ((r.winner_slot == 1) != swapped) ++t.wins_a;
        else ++t.wins_b;
    }
    return t;
}

void print_row(int a, int b, const Tally& t) {
    std::printf("%8d %8d %6d %6d %6d %10d %10.1f\n", a, b, t.games, t.wins_a, t.wins_b, t.unfinished,
                t.games ? static_cast<double>(t.rounds) / t.games : 0.0);
}

void four_player_run(int games, uint32_t seed, int limit) {
    std::vector<double> ms;
    int unfinished = 0;
    long rounds = 0;
    double start = cpu_ms();
    for (int g = 0; g < games; ++g) {
        SelfPlayGame setup{seed + static_cast<uint32_t>(g), 4, {0, 6, 6, 6, 6}, limit};
        double before = cpu_ms();
        SelfPlayResult r = play_self_play_game(setup);
        ms.push_back(cpu_ms() - before);
        unfinished += !r.finished;
        rounds += r.rounds;
    }
    double total = cpu_ms() - start;
    std::sort(ms.begin(), ms.end());
    std::printf("four strength-6 players, %d games from seed %u\n", games, seed);
    std::printf("CPU per game: median %.2f ms, min %.2f ms, max %.2f ms; %.1f games/s\n", ms[ms.size() / 2],
                ms.front(), ms.back(), games / (total / 1000.0));
    std::printf("average rounds %.1f, unfinished %d\n", static_cast<double>(rounds) / games, unfinished);
}

}  // namespace

int main(int argc, char** argv) {
    int games = 200, limit = 300, four = 0;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0) games = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::atol(argv[i + 1]));
        else if (std::strcmp(argv[i], "--round-limit") == 0) limit = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--four") == 0) four = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: tournament [--games N] [--seed S] [--round-limit R] [--four N]\n");
            return 2;
        }
    }
    if (games < 1 || limit < 1) return 2;
    if (four > 0) {
        four_player_run(four, seed, limit);
        return 0;
    }
    std::printf("%d games per pairing from seed %u, round limit %d\n", games, seed, limit);
    std::printf("%8s %8s %6s %6s %6s %10s %10s\n", "strength", "against", "games", "wins", "losses",
                "unfinished", "avg rounds");
    for (int b : {1, 6})
        for (int a = 1; a <= 6; ++a) print_row(a, b, play_pairing(a, b, games, seed, limit));
    return 0;
}
