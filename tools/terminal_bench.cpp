// Measures the terminal console on a pseudo-terminal of 80 x 25:
//   - start to first frame (and the bytes of that frame),
//   - bytes sent to change one cell and to repaint the whole screen,
//   - a lone Esc to the program's reaction,
//   - CPU while the program waits 10 s for a key (after a sound, when the
//     scene has a sound card).
// Without arguments it runs its own scene (a full board of coloured
// squares); with a program path it measures that program (the game), where
// only the start, the Esc and the idle figures apply. --sound-file points
// ALSA's default device at a WAV file (the file plugin over the null
// device), so that the sound thread runs as with a card.
//
//   terminal_bench [PROGRAM] [--idle SECONDS] [--sound-file PATH.wav] [--keys KEYS]
//
// --keys types KEYS into the program after its first frame, one byte every
// 300 ms ("~" waits a second instead, "\r" is Enter), and then measures the
// idle figure only: "    ~~~~\r\r" takes the game past its start-up
// messages into the game loop, where the cursor blinks.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/clock.h"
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
};

// Reads until the program has been quiet for quiet_ms, or limit_ms have
// passed in all (a blinking cursor is never quiet for long).
Burst read_burst(int fd, double quiet_ms, double limit_ms = 5000) {
    Burst b;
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
    }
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
    Burst first = read_burst(master, 300);
    std::printf("start to first frame: %.1f ms (first byte after %.1f ms), %zu bytes\n", first.last - spawned,
                first.first - spawned, first.bytes);

    if (!program) {
        double asked = now_ms();
        send(master, "s");
        Burst played = read_burst(master, 100, 2000);
        std::printf("two tones played: the scene answered after %.1f ms\n", played.last - asked);
        send(master, "c");
        Burst one = read_burst(master, 100);
        std::printf("one cell changed: %zu bytes\n", one.bytes);
        send(master, "r");
        Burst all = read_burst(master, 100);
        std::printf("whole screen repainted: %zu bytes\n", all.bytes);
    }

    if (keys) type_keys(master, keys);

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
    double wall_before = now_ms();
    Burst idle = read_burst(master, idle_seconds * 1000.0 + 1000, idle_seconds * 1000.0);
    double cpu = cpu_seconds(pid) - cpu_before;
    double wall = (now_ms() - wall_before) / 1000.0;
    std::printf("waiting for a key for %.1f s: %.3f s of CPU = %.2f%% of a core, %zu bytes sent meanwhile\n", wall,
                cpu, 100.0 * cpu / wall, idle.bytes);

    send(master, program ? "\003" : "q");
    read_burst(master, 200, 2000);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--scene") == 0) return run_scene();
    const char* program = nullptr;
    int idle = 10;
    const char* sound_file = nullptr;
    const char* keys = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idle = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sound-file") == 0 && i + 1 < argc) sound_file = argv[++i];
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) keys = argv[++i];
        else program = argv[i];
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    return measure(self, program, idle, sound_file, keys);
}
