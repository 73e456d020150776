#include "cli/worker_pool.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Worker {
    pid_t pid = -1;
    int fd = -1;              // the read end of its pipe, -1 once it is closed
    std::vector<char> pending;  // bytes of a record not yet whole
    long received = 0;
    long expected = 0;
};

// Worker w plays the items w, w + jobs, w + 2 jobs, ...
long share_of(long items, int jobs, int w) { return w < items ? (items - 1 - w) / jobs + 1 : 0; }

bool write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The life of a worker process. It ends with _exit, so that buffers and
// exit handlers inherited from the parent are not run twice.
[[noreturn]] void work(const WorkerPlan& plan, int w, int jobs, int fd, pid_t parent) {
    if (!bind_to_parent(parent)) _exit(4);
    std::vector<char> record(plan.record_size);
    for (long item = w; item < plan.items; item += jobs) {
        std::fill(record.begin(), record.end(), 0);
        plan.produce(item, record.data());
        if (!write_all(fd, record.data(), record.size())) _exit(3);
    }
    _exit(0);
}

// Takes what a worker's pipe holds; false at its end.
bool drain(const WorkerPlan& plan, int w, int jobs, Worker& worker) {
    char buffer[16384];
    ssize_t n = read(worker.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    worker.pending.insert(worker.pending.end(), buffer, buffer + n);
    size_t used = 0;
    while (worker.pending.size() - used >= plan.record_size && worker.received < worker.expected) {
        plan.collect(w + worker.received * jobs, worker.pending.data() + used);
        ++worker.received;
        used += plan.record_size;
    }
    worker.pending.erase(worker.pending.begin(), worker.pending.begin() + static_cast<long>(used));
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool start(const WorkerPlan& plan, std::vector<Worker>& workers, std::string& why) {
    int jobs = static_cast<int>(workers.size());
    pid_t parent = getpid();
    for (int w = 0; w < jobs; ++w) {
        int ends[2];
        if (pipe(ends) != 0) {
            why = std::string("no pipe for a worker: ") + std::strerror(errno);
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) {
            why = std::string("cannot start a worker process: ") + std::strerror(errno);
            close(ends[0]);
            close(ends[1]);
            return false;
        }
        if (pid == 0) {
            close(ends[0]);
            for (int v = 0; v < w; ++v) close(workers[v].fd);
            work(plan, w, jobs, ends[1], parent);
        }
        close(ends[1]);
        workers[w].pid = pid;
        workers[w].fd = ends[0];
        workers[w].expected = share_of(plan.items, jobs, w);
    }
    return true;
}

void collect_all(const WorkerPlan& plan, std::vector<Worker>& workers) {
    int jobs = static_cast<int>(workers.size());
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<int> owner;
        for (int w = 0; w < jobs; ++w)
            if (workers[w].fd >= 0) {
                fds.push_back({workers[w].fd, POLLIN, 0});
                owner.push_back(w);
            }
        if (fds.empty()) return;
        int ready = poll(fds.data(), fds.size(), plan.tick_ms);
        if (ready < 0 && errno != EINTR) return;
        for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Worker& worker = workers[owner[i]];
            if (!drain(plan, owner[i], jobs, worker)) close_fd(worker.fd);
        }
        if (plan.tick) plan.tick();
    }
}

// Waits for every started worker; says of the first that failed why.
bool reap(std::vector<Worker>& workers, std::string& why) {
    bool ok = why.empty();
    for (size_t w = 0; w < workers.size(); ++w) {
        Worker& worker = workers[w];
        close_fd(worker.fd);
        if (worker.pid < 0) continue;
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        bool whole = WIFEXITED(status) && WEXITSTATUS(status) == 0 && worker.received == worker.expected;
        if (whole || !ok) continue;
        ok = false;
        char text[160];
        if (WIFSIGNALED(status))
            std::snprintf(text, sizeof text, "worker %zu was ended by signal %d after %ld of its %ld games", w + 1,
                          WTERMSIG(status), worker.received, worker.expected);
        else
            std::snprintf(text, sizeof text, "worker %zu ended with status %d after %ld of its %ld games", w + 1,
                          WIFEXITED(status) ? WEXITSTATUS(status) : -1, worker.received, worker.expected);
        why = text;
    }
    return ok;
}

}  // namespace

bool bind_to_parent(pid_t parent) {
    // Nobody would read what a worker of a parent that has gone plays.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    // The parent may have gone before the line above: then nothing signals.
    return getppid() == parent;
}

bool run_workers(const WorkerPlan& plan, std::string& why) {
    why.clear();
    if (plan.items <= 0) return true;
    long jobs = plan.jobs < 1 ? 1 : plan.jobs;
    if (jobs > plan.items) jobs = plan.items;
    // Output still buffered here would otherwise be written by every worker too.
    std::fflush(nullptr);
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    if (start(plan, workers, why)) collect_all(plan, workers);
    return reap(workers, why);
}
