// The real server (keppu --serve) in a process of its own for one test: on
// 127.0.0.1, on a port the kernel chose and the server printed, with its
// own site, log and rooms' folder (TMPDIR) in a scratch folder, and the
// further options given.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/support/packed_board.h"

// The time of day every room's clock and the headless console's say, so
// both draw the same numbers.
inline constexpr int ROOM_TEST_TIME = 1000000000;

struct RoomServer {
    pid_t pid = -1;
    int port = 0;
    std::string folder, log;

    // tmp, when given, is the TMPDIR instead of the scratch folder.
    explicit RoomServer(const std::vector<std::string>& options = {}, const std::string& tmp = "") {
        char pattern[] = "/tmp/keppu-server-test-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        log = folder + "/server.log";
        std::ofstream(folder + "/index.html") << "<!doctype html><title>Keppu</title>\n";
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            FILE* err = std::fopen(log.c_str(), "w");
            if (err) dup2(fileno(err), 2);
            close(out[0]);
            setenv("TMPDIR", tmp.empty() ? folder.c_str() : tmp.c_str(), 1);
            std::string time = std::to_string(ROOM_TEST_TIME);
            std::vector<const char*> argv = {"keppu", "--serve", "--port", "0", "--site", folder.c_str(),
                                             "--fixed-time", time.c_str(), "--bind", "127.0.0.1"};
            for (const std::string& option : options) argv.push_back(option.c_str());
            argv.push_back(nullptr);
            execv(KEPPU_BINARY, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(out[1]);
        // The first line says where it listens: "... http://127.0.0.1:PORT/ ...".
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        size_t at = line.find("127.0.0.1:");
        if (at != std::string::npos) port = std::stoi(line.substr(at + 10));
    }

    // A server stopped by SIGTERM ends cleanly: status 0, and nothing the
    // sanitizers of a sanitized build would say in its log.
    ~RoomServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << log_text();
            std::string text = log_text();
            EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
            EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
        }
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string log_text() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Whether what holds comes to hold within a generous time.
    static bool eventually(const std::function<bool()>& holds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!holds()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool log_says(const std::string& text) const {
        return eventually([&] { return log_text().find(text) != std::string::npos; });
    }

    // The server's folder of room folders (keppu-rooms-PID-XXXXXX) in tmp.
    std::string rooms_folder(const std::string& tmp = "") const {
        std::string parent = tmp.empty() ? folder : tmp;
        std::string prefix = "keppu-rooms-" + std::to_string(pid) + "-";
        std::string found;
        if (DIR* dir = opendir(parent.c_str())) {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name).rfind(prefix, 0) == 0) found = parent + "/" + entry->d_name;
            closedir(dir);
        }
        return found;
    }

    // The game processes of the server's rooms, as /proc lists its children.
    std::vector<pid_t> rooms() const {
        std::vector<pid_t> found;
        std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        for (pid_t child; in >> child;) found.push_back(child);
        return found;
    }
};

// Two human players, "Alfa" and "Beeta", on a strip of rows 10-12: slot 1
// on columns 10-14 with its base at (10, 11), slot 2 on 15-19 with its base
// at (19, 11).
inline std::string duel_of_humans_map() {
    std::string out = "2 1 1 6 1 \r\n\" Alfa \" 0 4 12 0 10 11 1 0 \" Beeta \" 0 1 9 0 19 11 0 1 \r\n";
    return out +
           packed_board([](int x, int y) { return (y < 10 || y > 12 || x < 10 || x > 19) ? 0 : (x <= 14 ? 1 : 2); });
}
