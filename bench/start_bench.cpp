// Start to first frame of the real game on a pseudo-terminal of 80 x 25,
// taken many times: from the fork that execs the program to the read after
// which the terminal shows the screen it settles on (the start screen), as
// a terminal model rebuilds it from the bytes. The modelled terminal
// answers the program's questions for the cursor as soon as it reads them,
// repeating glyphs with REP as --rep says: all, ascii (as tmux does), none,
// or silent (no answers at all). Each run starts in a fresh empty folder,
// with TERM=xterm-256color; the rest of the environment is the caller's.
//
//   start_bench PROGRAM [--runs N] [--rep all|ascii|none|silent]
//
// Prints the median, the quartiles and the extremes of start to first
// frame and of start to first byte, the first frame's bytes, and the load
// average before and after (the machine may be shared: read the figures
// with it).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/support/terminal_model.h"

namespace {

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Terminal {
    bool repeats_ascii = true, repeats_other = true, answers = true;
};

TerminalModel model_of(const Terminal& t) {
    // xterm-256color: back-colour erase, rows run on (am with xenl).
    TerminalModel m(80, 25, true, true, false);
    m.repeats_ascii = t.repeats_ascii;
    m.repeats_other = t.repeats_other;
    return m;
}

bool same_cells(const TerminalModel& a, const TerminalModel& b) {
    for (size_t i = 0; i < a.cells.size(); ++i) {
        const TerminalModel::Cell &x = a.cells[i], &y = b.cells[i];
        if (x.cp != y.cp || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold || x.reverse != y.reverse) return false;
    }
    return true;
}

struct Run {
    double first_byte = -1, first_frame = -1;
    size_t frame_bytes = 0;
    bool ok = false;
};

Run run_once(const char* program, const Terminal& terminal) {
    char folder[] = "/tmp/keppu-start-bench-XXXXXX";
    Run result;
    if (!mkdtemp(folder)) return result;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    double started = now_ms();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        rmdir(folder);
        return result;
    }
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Every read with the time it came; the live model answers questions.
    std::string text;
    std::vector<std::pair<double, size_t>> reads;  // when, bytes so far
    TerminalModel live = model_of(terminal);
    size_t fed = 0;
    double last = -1;
    for (;;) {
        double t = now_ms();
        double wait = last < 0 ? 5000 - (t - started) : 300 - (t - last);
        if (wait <= 0) break;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(wait) + 1) <= 0) continue;
        char buffer[65536];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        last = now_ms();
        text.append(buffer, static_cast<size_t>(n));
        reads.push_back({last - started, text.size()});
        for (size_t q; (q = text.find("\033[6n", fed)) != std::string::npos;) {
            live.feed(text.substr(fed, q + 4 - fed));
            fed = q + 4;
            if (terminal.answers) {
                ssize_t ignored = write(master, live.answers.data(), live.answers.size());
                (void)ignored;
            }
            live.answers.clear();
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    rmdir(folder);
    if (reads.empty()) return result;
    TerminalModel settled = model_of(terminal);
    settled.feed(text);
    result.first_byte = reads.front().first;
    for (auto& [at, bytes] : reads) {
        TerminalModel so_far = model_of(terminal);
        so_far.feed(text.substr(0, bytes));
        if (same_cells(so_far, settled)) {
            result.first_frame = at;
            result.frame_bytes = bytes;
            result.ok = true;
            break;
        }
    }
    return result;
}

std::string load_average() {
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "?";
    char line[128] = {};
    if (!std::fgets(line, sizeof line, f)) line[0] = 0;
    std::fclose(f);
    std::string s = line;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

void report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]; };
    std::printf("%s: median %.2f ms, quartiles %.2f-%.2f, min %.2f, max %.2f (%zu runs)\n", what, at(0.5), at(0.25),
                at(0.75), v.front(), v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = nullptr;
    int runs = 100;
    Terminal terminal;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--rep") == 0 && i + 1 < argc) {
            const char* how = argv[++i];
            terminal.repeats_ascii = !std::strcmp(how, "all") || !std::strcmp(how, "ascii");
            terminal.repeats_other = !std::strcmp(how, "all");
            terminal.answers = std::strcmp(how, "silent") != 0;
            if (!terminal.repeats_ascii && std::strcmp(how, "none") && terminal.answers) {
                std::fprintf(stderr, "start_bench: --rep takes all, ascii, none or silent\n");
                return 2;
            }
        } else {
            program = argv[i];
        }
    }
    if (!program) {
        std::fprintf(stderr, "usage: start_bench PROGRAM [--runs N] [--rep all|ascii|none|silent]\n");
        return 2;
    }
    // Each run starts in a folder of its own: the path must not depend on it.
    char* path = realpath(program, nullptr);
    if (!path) {
        std::perror(program);
        return 2;
    }
    program = path;
    std::printf("load average before: %s\n", load_average().c_str());
    std::vector<double> frames, bytes_first;
    size_t frame_bytes = 0;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        Run r = run_once(program, terminal);
        if (!r.ok) {
            ++failed;
            continue;
        }
        frames.push_back(r.first_frame);
        bytes_first.push_back(r.first_byte);
        frame_bytes = r.frame_bytes;
    }
    std::printf("load average after: %s\n", load_average().c_str());
    if (frames.empty()) {
        std::printf("no run showed a frame\n");
        return 1;
    }
    report("start to first frame", frames);
    report("start to first byte", bytes_first);
    std::printf("bytes up to the first frame: %zu (the last run)%s\n", frame_bytes,
                failed ? (", " + std::to_string(failed) + " runs showed no frame").c_str() : "");
    return 0;
}
