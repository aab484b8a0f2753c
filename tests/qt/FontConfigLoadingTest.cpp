// The desktop's font configuration loaded on a thread of its own: the thread that starts the
// load goes on while it loads, and wait() returns once it has loaded. The test binary is
// linked with the linker's --wrap=FcInit, so that the load of FontConfigLoading passes here
// on its way to fontconfig (Qt's own calls, from its library, do not).

#include "platform/qt/FontConfigLoading.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

extern "C" FcBool __real_FcInit();

namespace {

// What the load did while a test watches it.
struct LoadWatch {
    std::atomic<bool> on{false};
    std::thread::id starter;              // the thread that starts the load
    std::shared_future<void> goOn;        // the load is held until the starter has gone on
    std::atomic<std::thread::id> loader;  // the thread the load ran on
    std::atomic<bool> begun{false};
    std::promise<void> began;  // kept when the first load begins
    std::atomic<bool> ended{false};
};

LoadWatch watch;

}  // namespace

extern "C" FcBool __wrap_FcInit() {
    if (!watch.on) {
        return __real_FcInit();
    }
    watch.loader = std::this_thread::get_id();
    if (!watch.begun.exchange(true)) {
        watch.began.set_value();
    }
    // Held on any other thread until the starter has gone on; a starter that waited for the
    // load would wait for it here until the bound let the load end.
    if (watch.loader.load() != watch.starter) {
        watch.goOn.wait_for(std::chrono::seconds(10));
    }
    const FcBool result = __real_FcInit();
    watch.ended = true;
    return result;
}

namespace {

TEST(FontConfigLoading, LoadsOnAThreadOfItsOwnWhileItsStarterGoesOnAndHasLoadedAtWait) {
    std::promise<void> goOn;
    watch.starter = std::this_thread::get_id();
    watch.goOn = goOn.get_future().share();
    watch.began = std::promise<void>();
    watch.begun = false;
    watch.ended = false;
    std::future<void> began = watch.began.get_future();
    watch.on = true;
    {
        FontConfigLoading loading;
        EXPECT_FALSE(watch.ended) << "the load held its starter up";
        EXPECT_EQ(began.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the load had not begun before wait()";
        goOn.set_value();
        loading.wait();
        EXPECT_TRUE(watch.ended) << "wait() returned before the load had ended";
        EXPECT_NE(watch.loader.load(), watch.starter) << "loaded on the starter's thread";
    }
    watch.on = false;
}

}  // namespace
