// A fresh folder under /tmp made the current directory for one test, where
// map files can be written and listed; the old directory comes back and the
// folder goes when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ScratchFolder {
    std::string path;
    std::filesystem::path home;

    ScratchFolder() {
        home = std::filesystem::current_path();
        char pattern[] = "/tmp/keppu-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        path = pattern;
    }

    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::current_path(home, ignored);
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A file holding exactly bytes, in the scratch folder or anywhere.
inline void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    if (!out.flush()) ADD_FAILURE() << name << " could not be written";
}

// What a file holds; "" when it cannot be read.
inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
