// Measures the terminal console on a pseudo-terminal of 80 x 25:
//   - start to first frame (and the bytes of that frame),
//   - bytes sent to change one cell and to repaint the whole screen,
//   - a lone Esc to the program's reaction,
//   - CPU while the program waits 10 s for a key (after a sound, when the
//     scene has a sound card), with its wakeups (voluntary context switches
//     of all its threads) and the bytes of each change it sent meanwhile
//     (the blinks of the cursor hole in the game loop),
//   - the system calls of that wait, counted by tracing the program for
//     another stretch as long,
//   - the first frame (and the scene's repaint) against a lower bound for
//     the same screen: what a writer in reading order needs at the least
//     with the same sequences (see lower_bound).
// Without arguments it runs its own scene (a full board of coloured
// squares); with a program path it measures that program (the game), where
// only the start, the Esc and the idle figures apply. --sound-file points
// ALSA's default device at a WAV file (the file plugin over the null
// device), so that the sound thread runs as with a card.
//
//   terminal_bench [PROGRAM] [--idle SECONDS] [--sound-file PATH.wav] [--keys KEYS] [--rep HOW]
//   terminal_bench --bound FILE
//   terminal_bench --screen FILE [--rep HOW]
//
// --keys types KEYS into the program after its first frame, one byte every
// 300 ms ("~" waits a second instead, "\r" is Enter), and then measures the
// idle figure only: "    ~~~~\r\r" takes the game past its start-up
// messages into the game loop, where the cursor blinks. --bound reads what
// a program sent to a terminal of 80 x 25 and compares it with the lower
// bound for the screen it leaves; --screen prints that screen. The bench
// plays a terminal that answers the program's questions for the cursor and
// repeats glyphs with REP as --rep says: all (the default), ascii (as tmux
// does), none, or silent (no answers either). After the first frame it
// makes the program repaint its screen (SIGCONT) and counts the bytes, and
// again after --keys; the lower bound counts no REP and is left out where
// the model repeats.
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "tools/support/terminal_model.h"
#include "tui/clock.h"
#include "tui/console.h"
#include "tui/cp437.h"
#include "tui/keyboard.h"
#include "tui/random.h"
#include "tui/speaker.h"

namespace {

// --- the scene, run on the pseudo-terminal ---------------------------------

void draw_scene() {
    set_text_mode(MODE_40);
    set_cursor_shape(cursor_shape() | CURSOR_OFF_BIT);
    seed_random(12345);
    set_attribute(0x1F);
    move_cursor(1, 1);
    print_text("%-40s", " Toiminta   Asetukset   Apua");
    for (int y = 2; y <= 3; ++y) {
        set_attribute(0x70);
        move_cursor(1, y);
        print_text("%-40s", y == 2 ? "Pelaaja 1: 210   Pelaaja 2: 198" : "Pelaaja 3: 205   Pelaaja 4: 187");
    }
    // A board: land of four players in two shades each, water between.
    const int land[8] = {0x01, 0x09, 0x02, 0x0A, 0x04, 0x0C, 0x06, 0x0E};
    for (int y = 4; y <= SCREEN_ROWS; ++y)
        for (int x = 1; x <= MODE_40; ++x) {
            if (y == SCREEN_ROWS && x == MODE_40) continue;
            int r = random_number() % 10;
            move_cursor(x, y);
            if (r < 2) {
                set_attribute(0x13);
                put_char(176);
            } else {
                set_attribute(land[(x / 10 + (y / 7) * 4 + r) % 8]);
                put_char(r == 9 ? 254 : 219);
            }
        }
}

int run_scene() {
    use_backend(&TERMINAL_BACKEND);
    console_backend->start();
    draw_scene();
    bool flip = false;
    for (;;) {
        int key = read_console_key();
        if (key == 0) {
            read_console_key();
            continue;
        }
        if (key == 'q') break;
        if (key == 'r') console_backend->mode_changed();
        if (key == 's') {
            tone(250);
            delay_ms(150);
            tone(100);
            delay_ms(500);
            silence();
            move_cursor(1, 1);
            print_text("%s", "*");
        }
        if (key == 'c' || key == 27) {
            // One square changes owner: one cell, one new colour.
            flip = !flip;
            move_cursor(20, 12);
            set_attribute(flip ? 0x0C : 0x09);
            put_char(219);
        }
    }
    console_backend->stop();
    return 0;
}

// --- the measuring side ------------------------------------------------------

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Burst {
    size_t bytes = 0;
    double first = -1, last = -1;
    std::string text;
    std::vector<std::pair<double, size_t>> reads;  // when, how many bytes
};

// The terminal as the measured program has drawn it so far: every burst read
// goes through it whole (a single read may end inside a sequence).
// xterm-256color runs rows on (am with xenl).
TerminalModel shown_screen(80, 25, true, true, false);
// Whether the modelled terminal answers cursor reports (--rep silent: no).
bool answers_reports = true;
bool model_repeats = true;  // the lower bound knows nothing of REP

// Feeds the model up to each question for the cursor and answers it at once,
// as a terminal would; the rest of the bytes wait for the burst's end.
void answer_questions(int fd, const std::string& text, size_t& fed) {
    for (size_t q; (q = text.find("\033[6n", fed)) != std::string::npos;) {
        shown_screen.feed(text.substr(fed, q + 4 - fed));
        fed = q + 4;
        if (answers_reports) {
            ssize_t ignored = write(fd, shown_screen.answers.data(), shown_screen.answers.size());
            (void)ignored;
        }
        shown_screen.answers.clear();
    }
}

// Reads until the program has been quiet for quiet_ms, or limit_ms have
// passed in all (a blinking cursor is never quiet for long).
Burst read_burst(int fd, double quiet_ms, double limit_ms = 5000) {
    Burst b;
    size_t fed = 0;
    double start = now_ms();
    for (;;) {
        double t = now_ms();
        if (t - start >= limit_ms) break;
        double wait = b.last < 0 ? limit_ms - (t - start) : std::min(quiet_ms - (t - b.last), limit_ms - (t - start));
        if (wait <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(wait) + 1);
        if (r <= 0) {
            if (b.last >= 0 && now_ms() - b.last >= quiet_ms) break;
            if (b.last < 0 && now_ms() - start >= limit_ms) break;
            continue;
        }
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        double at = now_ms();
        if (b.first < 0) b.first = at;
        b.last = at;
        b.bytes += static_cast<size_t>(n);
        b.text.append(buffer, static_cast<size_t>(n));
        b.reads.push_back({at, static_cast<size_t>(n)});
        answer_questions(fd, b.text, fed);
    }
    shown_screen.feed(b.text.substr(fed));
    return b;
}

double cpu_seconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char buffer[1024];
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    // Fields after the command name, which is in parentheses.
    const char* p = std::strrchr(buffer, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    int field = 2;
    for (const char* q = p + 1; *q; ++q) {
        if (*q != ' ') continue;
        ++field;
        if (field == 14) utime = std::strtoul(q + 1, nullptr, 10);
        if (field == 15) {
            stime = std::strtoul(q + 1, nullptr, 10);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}


// --- what the program does while it waits ---------------------------------

std::vector<pid_t> threads_of(pid_t pid) {
    std::vector<pid_t> tids;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR* d = opendir(path);
    if (!d) return tids;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') tids.push_back(static_cast<pid_t>(std::atoi(e->d_name)));
    closedir(d);
    return tids;
}

long voluntary_switches(pid_t pid) {
    // Every sleep that ends is one: the wakeups of all threads.
    std::vector<pid_t> tids = threads_of(pid);
    if (tids.empty()) return -1;
    long total = 0;
    for (pid_t tid : tids) {
        char status[96];
        std::snprintf(status, sizeof status, "/proc/%d/task/%d/status", static_cast<int>(pid), static_cast<int>(tid));
        FILE* f = std::fopen(status, "r");
        if (!f) continue;
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) total += std::atol(line + 24);
        std::fclose(f);
    }
    return total;
}

void on_alarm(int) {}

// Counts the system calls every thread of pid enters for seconds, by
// tracing it: the count per call number, or an empty map when tracing fails.
std::map<long, long> count_system_calls(pid_t pid, double seconds) {
    std::map<long, long> calls;
    std::vector<pid_t> tids = threads_of(pid);
    std::vector<pid_t> traced;
    for (pid_t tid : tids) {
        if (ptrace(PTRACE_SEIZE, tid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) != 0) continue;
        ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr);
        int status = 0;
        waitpid(tid, &status, __WALL);
        ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
        traced.push_back(tid);
    }
    if (traced.empty()) return calls;
    struct sigaction sa{}, old{};
    sa.sa_handler = on_alarm;  // no SA_RESTART: the alarm ends a waitpid
    sigaction(SIGALRM, &sa, &old);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    setitimer(ITIMER_REAL, &timer, nullptr);
    double end = 0;
    {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        end = t.tv_sec + t.tv_nsec / 1e9 + seconds;
    }
    for (;;) {
        int status = 0;
        pid_t tid = waitpid(-1, &status, __WALL);
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        if (tid < 0 || t.tv_sec + t.tv_nsec / 1e9 >= end) {
            if (tid > 0 && WIFSTOPPED(status)) ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr);
            break;
        }
        if (!WIFSTOPPED(status)) continue;
        int sig = WSTOPSIG(status);
        int pass = 0;
        if (sig == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
                info.op == PTRACE_SYSCALL_INFO_ENTRY)
                ++calls[static_cast<long>(info.entry.nr)];
        } else if ((status >> 16) == 0) {
            pass = sig;  // a signal for the program: it gets it
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    }
    timer = itimerval{};
    setitimer(ITIMER_REAL, &timer, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    for (pid_t tid : traced) {
        if (ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0) continue;
        int status = 0;
        if (waitpid(tid, &status, __WALL) == tid && WIFSTOPPED(status)) ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
    }
    return calls;
}

std::string system_call_summary(const std::map<long, long>& calls, double seconds) {
    long total = 0;
    for (auto& [nr, n] : calls) total += n;
    const struct {
        long nr;
        const char* name;
    } named[] = {{SYS_read, "read"}, {SYS_write, "write"}, {SYS_ppoll, "ppoll"},
                 {SYS_rt_sigprocmask, "rt_sigprocmask"}, {SYS_futex, "futex"}};
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%ld in %.1f s = %.1f a second (", total, seconds, total / seconds);
    std::string out = buffer;
    long shown = 0;
    for (auto& n : named) {
        auto it = calls.find(n.nr);
        if (it == calls.end()) continue;
        std::snprintf(buffer, sizeof buffer, "%s %ld, ", n.name, it->second);
        out += buffer;
        shown += it->second;
    }
    std::snprintf(buffer, sizeof buffer, "other %ld)", total - shown);
    return out + buffer;
}

// --- the lower bound of a frame ----------------------------------------------

int digit_count(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
int csi_bytes(int n) { return n == 1 ? 3 : 3 + digit_count(n); }

int absolute_move_bytes(int row, int column) {
    if (row == 0 && column == 0) return 3;
    if (column == 0) return 3 + digit_count(row + 1);
    return 4 + digit_count(row + 1) + digit_count(column + 1);
}

int horizontal_move_bytes(int from, int to) {
    if (from == to) return 0;
    int n = to > from ? to - from : from - to;
    int along = to > from ? csi_bytes(n) : std::min(n, csi_bytes(n));
    int home = 1 + (to > 0 ? csi_bytes(to) : 0);
    return std::min(along, home);
}

// From just after a written column to the next to write: nothing when it
// follows, or the shortest of an absolute move, a relative one, or blanks
// over cleared columns when the pen has the clear's background.
int move_bytes(int row0, int next_column0, int row, int column, int columns, bool run_on, bool pen_on_clear) {
    bool pending = next_column0 >= columns;
    if (!pending && row == row0 && column == next_column0) return 0;
    if (pending && run_on && row == row0 + 1 && column == 0) return 0;
    int best = absolute_move_bytes(row, column);
    if (!pending) {
        int vertical = 0;
        if (row > row0) vertical = std::min(row - row0, csi_bytes(row - row0));
        if (row < row0) vertical = csi_bytes(row0 - row);
        best = std::min(best, vertical + horizontal_move_bytes(next_column0, column));
        if (row == row0 && column > next_column0 && pen_on_clear) best = std::min(best, column - next_column0);
    }
    return best;
}

int utf8_bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
int colour_part_bytes(int entry) { return 5 + digit_count(entry); }  // 38;5;N or 48;5;N

// The fewest bytes that bring a cleared terminal of 256 colours to show the
// model's screen, for a writer that sends the cells in reading order with
// the sequences the game uses (SGR 38;5 and 48;5, CUP, CUF, CUB, CUU, CUD,
// BS, CR, LF, rows run on where run_on): the clear (in the best background,
// with the colours and the reset before it), then for every column that the
// clear does not already show, the cheapest way to it and to its colours
// (a blank needs only its background, and may set the foreground of what
// comes later), and its character. Found exactly by dynamic programming on
// the pen's foreground; the cursor's visibility and the terminal's modes
// are left out.
long lower_bound(TerminalModel& m, bool run_on) {
    std::vector<int> fgs;
    for (auto& c : m.cells)
        if (c.cp != U' ' && std::find(fgs.begin(), fgs.end(), c.fg) == fgs.end()) fgs.push_back(c.fg);
    std::vector<int> clear_backgrounds;
    for (auto& c : m.cells)
        if (std::find(clear_backgrounds.begin(), clear_backgrounds.end(), c.bg) == clear_backgrounds.end())
            clear_backgrounds.push_back(c.bg);
    const long INF = 1L << 40;
    long best_total = INF;
    int nf = static_cast<int>(fgs.size());
    for (int clear_bg : clear_backgrounds) {
        if (clear_bg < 0) continue;
        // State k: the pen's foreground fgs[k]; nf: not set since the reset.
        std::vector<long> cost(static_cast<size_t>(nf + 1), INF);
        int clear_sgr = 3 + 2 + colour_part_bytes(clear_bg);  // ESC [ 0 ; 48;5;N m
        cost[static_cast<size_t>(nf)] = clear_sgr;
        for (int k = 0; k < nf; ++k) cost[static_cast<size_t>(k)] = clear_sgr + colour_part_bytes(fgs[k]) + 1;
        for (auto& c : cost) c += 4;  // ESC [ 2 J
        int row0 = -1, next0 = -1, bg = clear_bg;
        for (int r = 0; r < m.rows; ++r)
            for (int col = 0; col < m.columns; ++col) {
                const TerminalModel::Cell& cell = m.at(r, col);
                bool blank = cell.cp == U' ';
                if (blank && cell.bg == clear_bg) continue;
                int move = row0 < 0 ? absolute_move_bytes(r, col)
                                    : move_bytes(row0, next0, r, col, m.columns, run_on, bg == clear_bg);
                std::vector<long> next(static_cast<size_t>(nf + 1), INF);
                for (int from = 0; from <= nf; ++from) {
                    long here = cost[static_cast<size_t>(from)];
                    if (here >= INF) continue;
                    for (int to = 0; to <= nf; ++to) {
                        if (!blank && (to == nf || fgs[to] != cell.fg)) continue;
                        bool fg_part = to != from;
                        if (to == nf && from != nf) continue;  // a foreground cannot be unset
                        bool bg_part = cell.bg != bg;
                        int parts = (fg_part ? colour_part_bytes(fgs[to]) : 0) + (bg_part ? colour_part_bytes(cell.bg) : 0);
                        int sgr = fg_part || bg_part ? 3 + parts + (fg_part && bg_part ? 1 : 0) : 0;
                        long total = here + move + sgr + utf8_bytes(cell.cp);
                        if (total < next[static_cast<size_t>(to)]) next[static_cast<size_t>(to)] = total;
                    }
                }
                cost = next;
                bg = cell.bg;
                row0 = r;
                next0 = col + 1;
            }
        for (long c : cost) best_total = std::min(best_total, c);
    }
    return best_total;
}

void report_frame(const char* what, size_t bytes, TerminalModel& model, bool run_on) {
    long bound = lower_bound(model, run_on);
    std::printf("%s: %zu bytes against a lower bound of %ld for the same screen (%.2f%% over)\n", what, bytes,
                bound, 100.0 * (static_cast<double>(bytes) - static_cast<double>(bound)) / static_cast<double>(bound));
}

void send(int fd, const char* bytes) {
    ssize_t ignored = write(fd, bytes, std::strlen(bytes));
    (void)ignored;
}

// Types the keys of --keys, paced like a person.
void type_keys(int master, const char* keys) {
    for (const char* k = keys; *k; ++k) {
        if (*k == '~') {
            read_burst(master, 1000, 1000);
            continue;
        }
        if (k[0] == '\\' && k[1] == 'r') {
            send(master, "\r");
            ++k;
        } else {
            const char one[2] = {*k, 0};
            send(master, one);
        }
        read_burst(master, 300, 300);
    }
}

int measure(const char* self, const char* program, int idle_seconds, const char* sound_file, const char* keys) {
    std::string config;
    if (sound_file) {
        config = std::string(sound_file) + ".asoundrc";
        FILE* f = std::fopen(config.c_str(), "w");
        if (!f) return 1;
        std::fprintf(f, "pcm.null { type null }\npcm.!default { type file; slave.pcm \"null\"; file \"%s\"; format \"wav\" }\n",
                     sound_file);
        std::fclose(f);
    }
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    double spawned = now_ms();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        if (sound_file) setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        if (program) execl(program, program, static_cast<char*>(nullptr));
        else execl(self, self, "--scene", static_cast<char*>(nullptr));
        _exit(127);
    }
    size_t modes_before = shown_screen.bytes.modes;
    Burst first = read_burst(master, 300);
    std::printf("start to first frame: %.1f ms (first byte after %.1f ms), %zu bytes\n", first.last - spawned,
                first.first - spawned, first.bytes);
    size_t modes = shown_screen.bytes.modes - modes_before;
    std::printf("  of them %zu for the terminal's modes and the cursor's visibility\n", modes);
    if (!model_repeats) report_frame("  the frame", first.bytes - modes, shown_screen, true);

    // A repaint once the start's questions have had their answers: what a
    // whole screen costs with what the terminal was found to repeat.
    size_t repeats_before = shown_screen.bytes.repeats;
    modes_before = shown_screen.bytes.modes;
    kill(pid, SIGCONT);
    Burst again = read_burst(master, 300);
    std::printf("whole screen repainted on SIGCONT: %zu bytes, of them %zu in REP\n", again.bytes,
                shown_screen.bytes.repeats - repeats_before);
    if (!model_repeats) report_frame("  the repaint", again.bytes - (shown_screen.bytes.modes - modes_before), shown_screen, true);

    if (!program) {
        double asked = now_ms();
        send(master, "s");
        Burst played = read_burst(master, 100, 2000);
        std::printf("two tones played: the scene answered after %.1f ms\n", played.last - asked);
        send(master, "c");
        Burst one = read_burst(master, 100);
        std::printf("one cell changed: %zu bytes\n", one.bytes);
        send(master, "r");
        modes_before = shown_screen.bytes.modes;
        Burst all = read_burst(master, 100);
        std::printf("whole screen repainted: %zu bytes\n", all.bytes);
        if (!model_repeats) report_frame("  the repaint", all.bytes - (shown_screen.bytes.modes - modes_before), shown_screen, true);
    }

    if (keys) {
        type_keys(master, keys);
        repeats_before = shown_screen.bytes.repeats;
        kill(pid, SIGCONT);
        Burst scene = read_burst(master, 300);
        std::printf("after the keys, the screen repainted on SIGCONT: %zu bytes, of them %zu in REP\n", scene.bytes,
                    shown_screen.bytes.repeats - repeats_before);
    }

    std::vector<double> reactions;
    for (int i = 0; i < 10 && !keys; ++i) {
        double sent = now_ms();
        send(master, "\033");
        Burst r = read_burst(master, 100, 1000);
        if (r.first >= 0) reactions.push_back(r.first - sent);
    }
    std::sort(reactions.begin(), reactions.end());
    if (keys)
        std::printf("typed: %s\n", keys);
    else if (!reactions.empty())
        std::printf("lone Esc to reaction: median %.1f ms, min %.1f, max %.1f (%zu of 10 answered)\n",
                    reactions[reactions.size() / 2], reactions.front(), reactions.back(), reactions.size());
    else
        std::printf("lone Esc to reaction: no reaction\n");

    double cpu_before = cpu_seconds(pid);
    long switches_before = voluntary_switches(pid);
    double wall_before = now_ms();
    Burst idle = read_burst(master, idle_seconds * 1000.0 + 1000, idle_seconds * 1000.0);
    double cpu = cpu_seconds(pid) - cpu_before;
    long wakeups = voluntary_switches(pid) - switches_before;
    double wall = (now_ms() - wall_before) / 1000.0;
    std::printf("waiting for a key for %.1f s: %.3f s of CPU = %.2f%% of a core, %zu bytes sent meanwhile\n", wall,
                cpu, 100.0 * cpu / wall, idle.bytes);
    std::printf("  wakeups: %ld = %.1f a second\n", wakeups, wakeups / wall);
    // Reads closer than 30 ms apart belong to one change of the screen.
    std::vector<size_t> changes;
    double last = -1;
    for (auto& [at, n] : idle.reads) {
        if (last < 0 || at - last > 30) changes.push_back(0);
        changes.back() += n;
        last = at;
    }
    if (!changes.empty()) {
        std::vector<size_t> sorted = changes;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %zu changes sent (the cursor hole's blinks in the game loop): %zu to %zu bytes each, median %zu\n",
                    changes.size(), sorted.front(), sorted.back(), sorted[sorted.size() / 2]);
    }
    std::map<long, long> calls = count_system_calls(pid, idle_seconds);
    if (calls.empty())
        std::printf("  system calls: the program could not be traced\n");
    else
        std::printf("  system calls, traced for another stretch as long: %s\n",
                    system_call_summary(calls, idle_seconds).c_str());
    read_burst(master, 100, 500);

    send(master, program ? "\003" : "q");
    read_burst(master, 200, 2000);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return 0;
}

// Feeds the model what a program sent to a terminal of 80 x 25 from its
// start, as a file holds it; the number of bytes, or -1 without the file.
long feed_file(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    shown_screen.feed(bytes);
    return static_cast<long>(bytes.size());
}

// The bytes of a file against the lower bound for the screen they leave.
int bound_of_file(const char* path) {
    long bytes = feed_file(path);
    if (bytes < 0) return 1;
    report_frame(path, static_cast<size_t>(bytes) - shown_screen.bytes.modes, shown_screen, true);
    return 0;
}

// The screen that the bytes of a file leave, a row a line, blanks at a
// row's end left out.
int screen_of_file(const char* path) {
    if (feed_file(path) < 0) return 1;
    for (int r = 0; r < shown_screen.rows; ++r) {
        std::string line;
        for (int c = 0; c < shown_screen.columns; ++c) cp437::append_utf8(line, shown_screen.at(r, c).cp);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// --rep all|ascii|none|silent: the modelled terminal repeats every glyph,
// only ASCII, none; silent: none, and it answers no cursor report.
bool set_model_repeats(const char* what) {
    shown_screen.repeats_ascii = std::strcmp(what, "all") == 0 || std::strcmp(what, "ascii") == 0;
    shown_screen.repeats_other = std::strcmp(what, "all") == 0;
    answers_reports = std::strcmp(what, "silent") != 0;
    model_repeats = shown_screen.repeats_ascii;
    return shown_screen.repeats_ascii || std::strcmp(what, "none") == 0 || !answers_reports;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--scene") == 0) return run_scene();
    set_model_repeats("all");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rep") == 0 && !set_model_repeats(argv[i + 1])) {
            std::fprintf(stderr, "terminal_bench: --rep takes all, ascii, none or silent\n");
            return 2;
        }
    if (argc > 2 && std::strcmp(argv[1], "--bound") == 0) return bound_of_file(argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "--screen") == 0) return screen_of_file(argv[2]);
    const char* program = nullptr;
    int idle = 10;
    const char* sound_file = nullptr;
    const char* keys = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idle = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sound-file") == 0 && i + 1 < argc) sound_file = argv[++i];
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) keys = argv[++i];
        else if (std::strcmp(argv[i], "--rep") == 0 && i + 1 < argc) ++i;
        else program = argv[i];
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    return measure(self, program, idle, sound_file, keys);
}
