#include "platform/linux/CanberraSound.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool canberraMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libcanberra.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Most runs play no sound: the library (and the five it brings) is loaded at the first one,
// never at the start. In a process of its own, since other tests here play sounds.
TEST(CanberraSound, LoadsTheLibraryAtTheFirstSound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = canberraMapped();
            CanberraSound sound;
            const bool made = canberraMapped();
            sound.playFile("/nonexistent/low-battery.wav");
            std::_Exit(!before && !made && canberraMapped() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without a sound server (as on a build machine) neither the file nor the fallback can
// play: the call must return rather than wait for an end that never comes.
TEST(CanberraSound, ReturnsWhenNothingCanBePlayed) {
    CanberraSound sound;
    const auto start = std::chrono::steady_clock::now();
    sound.playFile("/nonexistent/low-battery.wav");
    sound.playFile("");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // A running sound server plays the theme's bell twice: a few seconds at most.
    EXPECT_LT(seconds.count(), 10);
}

// A pipe that no one writes, where the sound file should be: opening it to play would wait
// for a writer for ever. It is refused as it stands, and the call returns.
TEST(CanberraSound, APipeAsTheSoundFileIsNotWaitedFor) {
    char folder[] = "/tmp/quenvor-sound-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pipe = std::string(folder) + "/alarm.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CanberraSound sound;
    const auto start = std::chrono::steady_clock::now();
    sound.playFile(pipe.c_str());
    const auto waited = std::chrono::steady_clock::now() - start;
    // Never more than the longest wait (the bell, with a sound server), whatever the file.
    EXPECT_LE(waited, CanberraSound::longestWait + std::chrono::seconds(1));
    unlink(pipe.c_str());
    rmdir(folder);
}

}  // namespace
