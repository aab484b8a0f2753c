#include "platform/linux/ThreadPlacement.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <semaphore>
#include <thread>
#include <vector>

#include "support/Processors.h"

namespace {

cpu_set_t setOf(std::initializer_list<int> cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) {
        CPU_SET(cpu, &set);
    }
    return set;
}

// A thread kept away leaves this thread's processor to it and keeps every other one it had;
// where this processor is the only one it may run on, it stays there.
TEST(ThreadPlacement, KeepsAThreadOffThisThreadsProcessorOnly) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const std::vector<int> cpus = firstProcessorsOf(allowed, 3);
    if (cpus.size() < 3) {
        GTEST_SKIP() << "fewer than three processors";
    }
    std::binary_semaphore end{0};
    const auto keptAway = [&](std::initializer_list<int> otherCpus, int here) {
        cpu_set_t set = setOf(otherCpus);
        EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);  // the thread inherits it
        std::thread other([&] { end.acquire(); });
        set = setOf({here});
        EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);  // this thread on here alone
        keepAwayFromThisThread(other);
        EXPECT_EQ(pthread_getaffinity_np(other.native_handle(), sizeof set, &set), 0);
        end.release();
        other.join();
        return set;
    };
    cpu_set_t expected = setOf({cpus[1], cpus[2]});
    cpu_set_t placed = keptAway({cpus[0], cpus[1], cpus[2]}, cpus[0]);
    EXPECT_TRUE(CPU_EQUAL(&placed, &expected)) << "this thread's processor left, the others kept";
    expected = setOf({cpus[1]});
    placed = keptAway({cpus[1]}, cpus[1]);
    EXPECT_TRUE(CPU_EQUAL(&placed, &expected)) << "its only processor kept";
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

}  // namespace
