#include "platform/linux/CanberraSound.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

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

}  // namespace
