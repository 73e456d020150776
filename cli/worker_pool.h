// Work shared among processes. The game's state is global, so a worker
// that plays games is a process of its own: it takes every jobs-th item
// and sends a record of fixed size for each back through a pipe.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

struct WorkerPlan {
    long items = 0;           // 0..items - 1
    int jobs = 1;             // worker processes; at most items are started
    size_t record_size = 0;   // bytes of one record
    // In a worker: fills the record of one item.
    std::function<void(long item, void* record)> produce;
    // In this process, in the order the records arrive.
    std::function<void(long item, const void* record)> collect;
    // In this process, about every tick_ms while the workers play.
    std::function<void()> tick;
    int tick_ms = 200;
};

// Starts the workers and collects every record. True when all arrived and
// every worker ended well; otherwise why says what went wrong.
bool run_workers(const WorkerPlan& plan, std::string& why);

// In a worker just started by parent: the worker is killed when the parent
// ends. False when the parent has already gone; the worker should then end.
bool bind_to_parent(pid_t parent);
