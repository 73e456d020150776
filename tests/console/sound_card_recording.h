// A test's own ALSA configuration whose default device writes what it gets
// to a WAV file (the file plugin over the null device), and the stderr of
// the test kept apart, for whatever ALSA would print.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "console/sound_card.h"

class SoundCardRecording : public ::testing::Test {
protected:
    std::string dir, config, wav;
    int saved_stderr = -1;
    std::string stderr_path;

    void SetUp() override {
        char pattern[] = "/tmp/keppu-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        config = dir + "/asound.conf";
        wav = dir + "/out.wav";
        stderr_path = dir + "/stderr";
        // Whatever ALSA would print goes here, and must not come at all.
        std::fflush(stderr);
        saved_stderr = dup(STDERR_FILENO);
        int fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }

    void TearDown() override {
        sound_card_stop();
        std::fflush(stderr);
        dup2(saved_stderr, STDERR_FILENO);
        close(saved_stderr);
        unsetenv("ALSA_CONFIG_PATH");
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    void use_config(const std::string& text) {
        std::ofstream(config) << text;
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }

    void use_file_device() {
        use_config("pcm.null { type null }\n"
                   "pcm.!default { type file; slave.pcm \"null\"; file \"" + wav + "\"; format \"wav\" }\n");
    }

    void start_and_wait_for_the_device() {
        sound_card_start();
        for (int i = 0; i < 200 && !sound_card_decided(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(sound_card_decided());
    }

    std::string printed() {
        std::fflush(stderr);
        std::ifstream in(stderr_path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

