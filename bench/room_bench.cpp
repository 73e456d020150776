// Rooms on one server (keppu --serve on 127.0.0.1): with four scripted
// participants in each, how long the player to move waits for the screen to
// answer a key, for more and more rooms at once; the memory of a room's game
// process; and the CPU time and wakeups of a room nobody types in.
//
//   room_bench [MAX_ROOMS] [KEYS_PER_PLAYER]
//
// Each room starts with a map of four human players on strips of land,
// passes the start-up messages and starts a game; then every player in
// turn places and lifts a cross on its base (Enter, the status line says
// "Rastit: 1", Enter, "Rastit: 0") and passes. A key's time runs from its
// sending to the screen message that shows its effect, at its sender.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/headless.h"
#include "console/room_protocol.h"
#include "server/room_client.h"
#include "tools/support/packed_board.h"
#include "tui/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 stands for a server that did not start, and main tests only that.
struct Server {
    pid_t pid = -1;
    int port = 0;
};

// Forks the server with its standard output on a pipe and learns the port from the first line it
// prints. Port 0 on the command line leaves the choice of port to the server's side. If the
// program cannot be executed, the child exits, the pipe ends, the line stays empty and the port
// remains 0.
Server start_server() {
    Server s;
    int out[2];
    if (pipe(out) != 0) return s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execl(KEPPU_BINARY, "keppu", "--serve", "--port", "0", "--site", "/nonexistent", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to drop its own write end, or the read below would never see the end of the
    // pipe after a failed start.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) s.port = std::stoi(line.substr(at + 10));
    return s;
}

// The kernel keeps this list per thread, and the one read here belongs to the process's main
// thread. A process that is gone gives an empty list.
std::vector<pid_t> children(pid_t pid) {
    std::vector<pid_t> found;
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child; in >> child;) found.push_back(child);
    return found;
}

// The name must include its colon and match from the start of a line; atol then skips the blanks
// and stops before the unit, so "VmRSS:   5120 kB" gives 5120. A missing field or process gives 0.
long status_field(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
    return 0;
}

// PSS divides each shared page among the processes that map it, so figures of several games can be
// added without counting a page twice. The colon in the prefix keeps out longer names such as
// Pss_Anon.
long pss_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
    return 0;
}

// User and system time are fields 14 and 15 of the stat line. The program name, field 2, may
// itself hold blanks or parentheses, so counting starts after the last ')', at field 3. At 100
// ticks a second, 250 + 50 ticks give 3.0 seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// Context switches stand in for wakeups. Since status_field matches from the start of a line, the
// first name does not also find the "nonvoluntary" line.
long wakeups(pid_t pid) {
    return status_field(pid, "voluntary_ctxt_switches:") + status_field(pid, "nonvoluntary_ctxt_switches:");
}

// Rows count from 0: each pass of the loop moves start just past one more newline, and the search
// is then limited to that row.
bool row_has(const RoomClient& c, int row, const std::string& text) {
    std::string screen = room_screen_text(c.screen);
    size_t start = 0;
    for (int i = 0; i < row; ++i) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start).find(text) != std::string::npos;
}

// Four human players, each on a strip of five columns of rows 10-12 with
// its base in the middle.
std::string four_humans_map() {
    std::string out = "4 1 1 6 1 \r\n"
                      "\" Yksi \" 0 4 12 0 7 11 1 0 0 0 \" Kaksi \" 0 1 9 0 12 11 0 1 0 0 "
                      "\" Kolme \" 0 2 10 0 17 11 0 0 1 0 \" Nelj\x84 \" 0 5 13 0 22 11 0 0 0 1 \r\n";
    // Integer division turns a column into its owner: columns 5-9 give 1, 10-14 give 2, and x = 17
    // gives 12 / 5 + 1 = 3. Squares outside the strips are 0, water.
    return out +
           packed_board([](int x, int y) { return (y < 10 || y > 12 || x < 5 || x > 24) ? 0 : (x - 5) / 5 + 1; });
}

// The host is clients[0], and the others follow in joining order. Each client is held by pointer,
// so references to it stay good while the vector grows or is moved.
struct RoomRun {
    std::vector<std::unique_ptr<RoomClient>> clients;
    bool ok = true;
};

// Four participants, the host first, through the start-up to a game.
bool open_room(RoomRun& run, int port) {
    // The host must come first, because the others join with the token its room was given.
    for (int i = 0; i < 4; ++i) {
        auto c = std::make_unique<RoomClient>();
        if (!client_connect(*c, "127.0.0.1", port)) return false;
        bool in = i == 0 ? client_create(*c, four_humans_map()) : client_join(*c, run.clients[0]->token, nullptr);
        if (!in) return false;
        run.clients.push_back(std::move(c));
    }
    RoomClient& host = *run.clients[0];
    // The start-up messages each wait for a key once they are shown.
    if (!client_wait(host, [&] { return row_has(host, 12, "Keppu - The Game"); })) return false;
    // Each key waits until the screen differs from the one before it, so no key is sent ahead of
    // the message it should dismiss.
    for (int i = 0; i < 4; ++i) {
        std::string before = room_screen_text(host.screen);
        client_send_script_key(host, KEY_SPACE);
        if (!client_wait(host, [&] { return room_screen_text(host.screen) != before; })) return false;
    }
    client_send_script_key(host, KEY_ENTER);
    if (!client_wait(host, [&] { return row_has(host, 4, "Peli"); })) return false;
    client_send_script_key(host, KEY_ENTER);
    // keys_from names the seat whose keys count; play starts from this value, so the room is ready
    // only when it is 1.
    return client_wait(host, [&] { return host.keys_from == 1; });
}

// The player to move toggles a cross keys times, then passes.
void play(RoomRun& run, int keys, std::chrono::milliseconds pace, std::vector<double>& latencies,
          std::vector<double>& answer_bytes) {
    RoomClient& host = *run.clients[0];
    for (int turn = 0; turn < 4 && run.ok; ++turn) {
        int seat = host.keys_from;
        RoomClient* mover = nullptr;
        // A client's place in the list need not be its seat, so the mover is looked up by the seat
        // the server reports.
        for (auto& c : run.clients)
            if (client_seat(*c, c->id) && client_seat(*c, c->id)->seat == seat) mover = c.get();
        if (!mover) {
            run.ok = false;
            return;
        }
        for (int k = 0; k < keys; ++k) {
            // Enter toggles the cross: k = 0 places it and must show 1, k = 1 lifts it and must
            // show 0.
            std::string want = k % 2 == 0 ? "Rastit: 1" : "Rastit: 0";
            auto sent = Clock::now();
            client_send_script_key(*mover, KEY_ENTER);
            if (!client_wait(*mover, [&] { return row_has(*mover, 0, want); }, std::chrono::seconds(10))) {
                run.ok = false;
                return;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            answer_bytes.push_back(static_cast<double>(mover->last_screen_size));
            // The condition never holds, so this is a pause of the full pace. It starts after the
            // answer, which makes the interval between keys the pace plus the latency.
            client_wait(*mover, [] { return false; }, pace);
        }
        // An odd number of keys leaves the cross in place; one more, untimed, lifts it before the
        // pass.
        if (keys % 2) client_send_script_key(*mover, KEY_ENTER);
        client_send_script_key(*mover, ext(SCAN_SHIFT_F1));
        // Seats go round 1, 2, 3, 4, 1: seat 4 gives 4 % 4 + 1 = 1.
        int next = seat % 4 + 1;
        if (!client_wait(host, [&] { return host.keys_from == next; })) run.ok = false;
        // During the turn only the mover and the host were waited on; the other clients get their
        // moment here.
        for (auto& c : run.clients) client_wait(*c, [] { return false; }, std::chrono::milliseconds(1));
    }
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down and held to
// the last element: of 40 values, p = 50 picks index 20 and p = 99 index 39, the largest. No
// values give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p / 100 * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    int max_rooms = argc > 1 ? std::atoi(argv[1]) : 64;
    int keys = argc > 2 ? std::atoi(argv[2]) : 10;
    Server server = start_server();
    if (server.port == 0) {
        std::fprintf(stderr, "room_bench: the server did not start\n");
        return 1;
    }
    std::printf("rooms  keys   p50 ms  p90 ms  p99 ms  max ms  failed\n");
    std::vector<RoomRun> held;
    int held_below_50 = 0;
    std::vector<pid_t> earlier;
    for (int rooms = 1; rooms <= max_rooms; rooms *= 2) {
        // Rooms left by their participants wait for them; this round's are the new ones.
        earlier = children(server.pid);
        std::vector<RoomRun> runs(rooms);
        // All vectors get their full size before the threads start, and thread r writes only to
        // element r, so they need no lock; only the failure count is shared, and it is atomic.
        std::vector<std::vector<double>> latencies(rooms), sizes(rooms);
        std::vector<std::thread> threads;
        std::atomic<int> failed{0};
        for (int r = 0; r < rooms; ++r)
            threads.emplace_back([&, r] {
                if (!open_room(runs[r], server.port)) {
                    runs[r].ok = false;
                    if (!runs[r].clients.empty())
                        std::fprintf(stderr, "room_bench: a room did not reach its game; its screen:\n%s",
                                     room_screen_text(runs[r].clients[0]->screen).c_str());
                }
                // A fast typist: ten keys a second.
                if (runs[r].ok) play(runs[r], keys, std::chrono::milliseconds(100), latencies[r], sizes[r]);
                if (!runs[r].ok) ++failed;
            });
        for (auto& t : threads) t.join();
        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        double p99 = percentile(all, 99);
        std::printf("%5d %5zu %8.2f %7.2f %7.2f %7.2f %7d\n", rooms, all.size(), percentile(all, 50),
                    percentile(all, 90), p99, all.empty() ? 0 : *std::max_element(all.begin(), all.end()), failed.load());
        std::fflush(stdout);
        if (p99 < 50 && failed == 0) held_below_50 = rooms;
        if (rooms == 1) {
            std::printf("      a key's answering screen message: %.0f bytes (median); a whole screen: %ld bytes\n",
                        percentile(sizes[0], 50), runs[0].clients[1]->first_screen_size);
        }
        // Rounds double, so a limit of 48 ends with 32 rooms. A slow or failed round also ends the
        // series.
        bool last = rooms * 2 > max_rooms || p99 >= 50 || failed > 0;
        if (last) {
            // The clients must outlive the round, as the idle measurements below need their rooms
            // still open.
            held = std::move(runs);
            break;
        }
        for (auto& run : runs)
            for (auto& c : run.clients) client_close(*c);
        client_wait(*std::make_unique<RoomClient>(), [] { return false; }, std::chrono::milliseconds(200));
    }
    std::printf("rooms held with p99 < 50 ms: %d (of at most %d tried)\n", held_below_50, max_rooms);

    // The last round's rooms now sit in their game loop, nobody typing.
    std::vector<pid_t> games;
    // Only processes absent before the last round are measured, which leaves out rooms that remain
    // from earlier rounds.
    for (pid_t g : children(server.pid))
        if (std::find(earlier.begin(), earlier.end(), g) == earlier.end()) games.push_back(g);
    long pss = 0;
    for (pid_t g : games) pss += pss_kb(g);
    std::printf("rooms open: %zu, memory (PSS) of a room's game: %.0f KiB, server RSS: %ld KiB\n",
                children(server.pid).size(), games.empty() ? 0.0 : double(pss) / games.size(),
                status_field(server.pid, "VmRSS:"));
    // Takes both counters of every game before and after ten seconds and averages the differences
    // over rooms and time: 240 wakeups in 2 rooms are 12 a second each. Without games the divisor
    // is 1, to avoid dividing by zero.
    auto idle = [&](const char* where) {
        std::vector<long> w0;
        std::vector<double> c0;
        for (pid_t g : games) {
            w0.push_back(wakeups(g));
            c0.push_back(cpu_seconds(g));
        }
        const double seconds = 10;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        double w = 0, c = 0;
        for (size_t i = 0; i < games.size(); ++i) {
            w += wakeups(games[i]) - w0[i];
            c += cpu_seconds(games[i]) - c0[i];
        }
        size_t n = games.empty() ? 1 : games.size();
        std::printf("idle room (%s): %.2f wakeups/s, CPU %.3f %% of a core\n", where, w / n / seconds,
                    100 * c / n / seconds);
    };
    idle("game loop, cursor blinking");
    // Only the host's Esc is sent, one to each room, to bring it from the game to the menu bar.
    for (auto& run : held)
        for (auto& c : run.clients)
            if (client_seat(*c, c->id) && (client_seat(*c, c->id)->flags & SEAT_HOST)) client_send_script_key(*c, KEY_ESC);
    // Lets the change of screen finish, so that its work is not counted as idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    idle("menu bar");
    for (auto& run : held)
        for (auto& c : run.clients) client_close(*c);
    kill(server.pid, SIGTERM);
    int status;
    waitpid(server.pid, &status, 0);
    return 0;
}
