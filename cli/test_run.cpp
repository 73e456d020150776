#include "cli/test_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "cli/progress_line.h"
#include "cli/test_run_report.h"
#include "cli/worker_pool.h"
#include "console/headless.h"
#include "maps/map_file.h"
#include "tools/support/self_play.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/random.h"
#include "tui/toolkit_settings.h"

namespace {

// An error window waits for a key; nobody is there to press one.
void dismiss() { headless::key(KEY_ESC); }

void start_headless() {
    start_self_play_console();
    toolkit_settings.unwatched = 1;
    headless::on_exhausted(dismiss);
}

// 0 when the loaded map can be played by its own slots; otherwise tells
// why not and gives the exit status.
int refuse_unplayable(const TestRunRequest& request, FILE* err) {
    const char* map = request.map_path.c_str();
    if (game.player_count == 0) {
        std::fprintf(err, "keppu: %s holds no players; a test run needs computer players\n", map);
        return 2;
    }
    for (int i = 1; i <= game.player_count; ++i)
        if (player[i].player_type == 0) {
            std::fprintf(err,
                         "keppu: %s: player %d (%s) is a human; a test run plays computer players only "
                         "(set the player types in Asetukset, Pelaajien tiedot, and save the map)\n",
                         map, i, cp437::to_utf8(player[i].name).c_str());
            return 2;
        }
    return 0;
}

// What arrives from the workers, in whatever order.
struct Collected {
    TestRunTally tally;
    long done = 0;
    std::vector<long> unfinished;  // items, sorted before they are reported
    bool lost_map = false;
    long lost_map_item = 0;
};

uint32_t seed_of(const TestRunRequest& request, long item) { return request.seed + static_cast<uint32_t>(item); }

void collect(Collected& c, long item, const TestGameRecord& record) {
    ++c.done;
    if (!record.loaded) {
        if (!c.lost_map || item < c.lost_map_item) c.lost_map_item = item;
        c.lost_map = true;
    } else if (!record.finished) {
        c.unfinished.push_back(item);
    } else {
        add_game(c.tally, 0, true, record.winner, record.rounds);
    }
}

// The games of the request shared among its workers, each record collected
// into c as it arrives, the progress line kept up meanwhile.
WorkerPlan plan_of(const TestRunRequest& request, const std::vector<uint8_t>& map, Collected& c,
                   ProgressLine& progress) {
    WorkerPlan plan;
    plan.items = request.games;
    plan.jobs = request.jobs;
    plan.record_size = sizeof(TestGameRecord);
    plan.produce = [&request, &map](long item, void* record) {
        TestGameRecord r = play_test_game(map, seed_of(request, item), request.round_limit);
        std::memcpy(record, &r, sizeof r);
    };
    plan.collect = [&c](long item, const void* bytes) {
        TestGameRecord r;
        std::memcpy(&r, bytes, sizeof r);
        collect(c, item, r);
    };
    plan.tick = [&progress, &c] { show_progress(progress, c.done); };
    return plan;
}

int report(const TestRunRequest& request, Collected& c, FILE* out, FILE* err) {
    if (c.lost_map) {
        std::fprintf(err, "keppu: %s: the map read at the start did not load for the game of seed %u\n",
                     request.map_path.c_str(), seed_of(request, c.lost_map_item));
        return 1;
    }
    // Workers finish in any order; the report lists the seeds in the order played.
    std::sort(c.unfinished.begin(), c.unfinished.end());
    for (long item : c.unfinished) add_game(c.tally, seed_of(request, item), false, "", 0);
    std::fputs(test_run_report(c.tally).c_str(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "keppu: the results could not be written: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

TestGameRecord play_test_game(const std::vector<uint8_t>& map, uint32_t seed, int round_limit) {
    TestGameRecord record{};
    start_headless();
    if (!load_map_bytes(map)) return record;
    record.loaded = 1;
    seed_random(seed);
    SelfPlayResult result = play_out_game(round_limit);
    record.finished = result.finished;
    record.rounds = result.rounds;
    std::memcpy(record.winner, result.winner_name, sizeof record.winner);
    return record;
}

std::string test_map_file(const std::string& map) {
    std::string found;
    if (find_map_file(map.c_str(), found)) return map;
    // As the game's own dialogs take a map's name.
    std::string with_extension = map + MAP_EXTENSION;
    if (find_map_file(with_extension.c_str(), found)) return with_extension;
    return "";
}

bool test_map_is_a_path(const CommandLine& line) {
    return line.test_map.find('/') != std::string::npos || !test_map_file(line.test_map).empty();
}

int run_test_run_command(const CommandLine& line) {
    TestRunRequest request;
    std::string file = test_map_file(line.test_map);
    // A map that is not there is refused under the name it was given.
    request.map_path = file.empty() ? line.test_map : file;
    request.games = line.test_games;
    request.seed = line.test_seed;
    request.jobs = line.test_jobs;
    request.progress = isatty(STDERR_FILENO) == 1;
    return run_test_run(request, stdout, stderr);
}

int run_test_run(const TestRunRequest& request, FILE* out, FILE* err) {
    const char* map = request.map_path.c_str();
    start_headless();
    // Every game is played from these bytes: the file may change meanwhile.
    std::vector<uint8_t> bytes;
    if (!read_map_file(map, bytes) || !load_map_bytes(bytes)) {
        std::fprintf(err, "keppu: %s: %s\n", map, cp437::to_utf8(last_error_text()).c_str());
        return 1;
    }
    if (int refusal = refuse_unplayable(request, err)) return refusal;

    Collected c;
    c.tally.map_name = request.map_path;
    c.tally.first_seed = request.seed;
    c.tally.games = request.games;
    c.tally.round_limit = request.round_limit;
    start_tally(c.tally);
    ProgressLine progress = start_progress(request.progress ? err : nullptr, request.games);
    std::string why;
    bool whole = run_workers(plan_of(request, bytes, c, progress), why);
    end_progress(progress);
    if (!whole) {
        std::fprintf(err, "keppu: the test run failed: %s\n", why.c_str());
        return 1;
    }
    return report(request, c, out, err);
}
