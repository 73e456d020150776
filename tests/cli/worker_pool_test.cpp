/*
 * Runs small plans through run_workers and checks what comes back: the records, the failure text,
 * the ticks and the fate of workers whose parent is killed. A plan pairs produce, which runs in a
 * worker process, with collect, which runs in the calling process, so a test learns about a worker
 * through its record, its exit status or a pipe. The orphan test needs three generations: the test
 * forks a watcher, the watcher forks a parent, and that parent runs the workers. Processes forked
 * here report by exit status, because a failed expectation in a child would not reach the test's
 * result.
 */
#include "cli/worker_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

struct Square {
    long item, square, worker;
};

// The plan holds a reference to arrived, so the vector must outlive the run. Putting the pid in
// the record is what lets a test tell afterwards which process made it.
WorkerPlan squares(long items, int jobs, std::vector<Square>& arrived) {
    WorkerPlan plan;
    plan.items = items;
    plan.jobs = jobs;
    plan.record_size = sizeof(Square);
    plan.produce = [](long item, void* record) {
        Square s{item, item * item, static_cast<long>(getpid())};
        std::memcpy(record, &s, sizeof s);
    };
    plan.collect = [&arrived](long item, const void* record) {
        Square s;
        std::memcpy(&s, record, sizeof s);
        EXPECT_EQ(s.item, item);
        arrived.push_back(s);
    };
    return plan;
}

TEST(WorkerPool, EveryItemArrivesOnceFromAsManyProcessesAsJobs) {
    std::vector<Square> arrived;
    std::string why;
    ASSERT_TRUE(run_workers(squares(100, 3, arrived), why)) << why;
    ASSERT_EQ(arrived.size(), 100u);
    std::vector<int> seen(100, 0);
    std::vector<long> workers;
    for (const Square& s : arrived) {
        ++seen[static_cast<size_t>(s.item)];
        EXPECT_EQ(s.square, s.item * s.item);
        EXPECT_NE(s.worker, static_cast<long>(getpid())) << "played in a worker, not here";
        if (std::find(workers.begin(), workers.end(), s.worker) == workers.end()) workers.push_back(s.worker);
    }
    for (int count : seen) EXPECT_EQ(count, 1);
    EXPECT_EQ(workers.size(), 3u);
}

TEST(WorkerPool, MoreJobsThanItemsStartsOneWorkerPerItem) {
    std::vector<Square> arrived;
    std::string why;
    ASSERT_TRUE(run_workers(squares(2, 8, arrived), why)) << why;
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_NE(arrived[0].worker, arrived[1].worker);
}

TEST(WorkerPool, AWorkerThatDiesIsReported) {
    std::vector<Square> arrived;
    WorkerPlan plan = squares(10, 2, arrived);
    plan.produce = [](long item, void* record) {
        if (item == 5) _exit(7);
        std::memcpy(record, &item, sizeof item);
    };
    plan.collect = [&arrived](long item, const void*) { arrived.push_back({item, 0, 0}); };
    std::string why;
    EXPECT_FALSE(run_workers(plan, why));
    // Items are dealt out in turn, so of 0 to 9 worker 2 has 1, 3, 5, 7 and 9. It delivers 1 and 3
    // and exits with 7 on reaching 5, hence 2 of 5.
    EXPECT_EQ(why, "worker 2 ended with status 7 after 2 of its 5 games");
    EXPECT_EQ(arrived.size(), 7u);  // worker 1's five and worker 2's items 1 and 3
}

TEST(WorkerPool, TicksWhileTheWorkersPlay) {
    std::vector<Square> arrived;
    WorkerPlan plan = squares(4, 2, arrived);
    plan.produce = [](long item, void* record) {
        usleep(30000);
        std::memcpy(record, &item, sizeof item);
    };
    plan.collect = [&arrived](long item, const void*) { arrived.push_back({item, 0, 0}); };
    // Each worker sleeps 30 ms for each of its two items, about 60 ms in all. That leaves room for
    // some twelve ticks of 5 ms, so asking for two tolerates a slow machine.
    plan.tick_ms = 5;
    int ticks = 0;
    plan.tick = [&ticks] { ++ticks; };
    std::string why;
    ASSERT_TRUE(run_workers(plan, why)) << why;
    EXPECT_GE(ticks, 2);
}

namespace orphans {

// Exit statuses of the process that watches the workers.
constexpr int ALL_KILLED = 0, NO_PIDS = 10, STILL_RUNNING = 11, ENDED_OTHERWISE = 12;
constexpr int GRACE_SECONDS = 20;  // far beyond what an ended parent's workers need

// The parent of the workers: its workers write their pids into report and
// then play on for ever.
[[noreturn]] void be_parent(int report, int jobs) {
    WorkerPlan plan;
    // As many items as jobs gives each worker one item, so each writes its pid once before it
    // pauses.
    plan.items = jobs;
    plan.jobs = jobs;
    plan.record_size = 1;
    plan.produce = [report](long, void*) {
        pid_t me = getpid();
        if (write(report, &me, sizeof me) != sizeof me) _exit(5);
        for (;;) pause();
    };
    plan.collect = [](long, const void*) {};
    std::string why;
    run_workers(plan, why);
    _exit(0);
}

double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Starts a parent of jobs workers, kills it with signal once they all
// play, and, as the subreaper that the orphans come to, sees how each ends.
[[noreturn]] void watch(int jobs, int signal) {
    // Must be set before the parent dies. Otherwise the orphans would go to another reaper and
    // waitpid below could not see how they ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int ends[2];
    if (pipe(ends) != 0) _exit(NO_PIDS);
    pid_t parent = fork();
    if (parent == 0) {
        close(ends[0]);
        be_parent(ends[1], jobs);
    }
    // With this copy of the write end open, read would never see the end of the pipe, and a parent
    // that failed early would leave the watcher blocked.
    close(ends[1]);
    std::vector<pid_t> workers;
    pid_t pid;
    while (static_cast<int>(workers.size()) < jobs && read(ends[0], &pid, sizeof pid) == sizeof pid)
        workers.push_back(pid);
    if (static_cast<int>(workers.size()) < jobs) _exit(NO_PIDS);
    kill(parent, signal);
    // Reaps the parent first, so that what waitpid(-1) returns in the loop below is a worker and
    // not the parent's own death by signal.
    waitpid(parent, nullptr, 0);
    double deadline = now_s() + GRACE_SECONDS;
    int left = jobs;
    while (left > 0) {
        int status = 0;
        pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) _exit(ENDED_OTHERWISE);
            --left;
            continue;
        }
        if (now_s() > deadline) {
            for (pid_t w : workers) kill(w, SIGKILL);
            _exit(STILL_RUNNING);
        }
        usleep(2000);
    }
    _exit(ALL_KILLED);
}

int watched(int jobs, int signal) {
    pid_t watcher = fork();
    if (watcher == 0) watch(jobs, signal);
    int status = 0;
    waitpid(watcher, &status, 0);
    // -1 stands for a watcher that was itself killed by a signal; it matches none of the statuses
    // above, so the test fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orphans

TEST(WorkerPool, WorkersEndWithTheirParentHoweverItEnds) {
    // SIGKILL cannot be caught, so a parent ended by it has no chance to stop its workers itself.
    for (int signal : {SIGKILL, SIGTERM}) EXPECT_EQ(orphans::watched(3, signal), orphans::ALL_KILLED) << strsignal(signal);
}

TEST(WorkerPool, AWorkerWhoseParentHasAlreadyGoneIsToldSo) {
    pid_t child = fork();
    if (child == 0) {
        bool mine = bind_to_parent(getppid());
        // A pid that is not the parent's stands in for a parent that ended before the worker could
        // bind to it.
        bool gone = bind_to_parent(getppid() + 1);
        _exit(mine && !gone ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
