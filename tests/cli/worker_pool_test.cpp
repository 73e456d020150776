#include "cli/worker_pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Square {
    long item, square, worker;
};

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
    plan.tick_ms = 5;
    int ticks = 0;
    plan.tick = [&ticks] { ++ticks; };
    std::string why;
    ASSERT_TRUE(run_workers(plan, why)) << why;
    EXPECT_GE(ticks, 2);
}

}  // namespace
