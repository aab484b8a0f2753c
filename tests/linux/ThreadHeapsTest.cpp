#include "platform/linux/ThreadHeaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's allocator keeps a heap of its own

// The process's resident anonymous memory, in kB.
long residentAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// Memory freed between allocations that stay (which the heap cannot give back from its top)
// leaves the process's resident memory once it is given back.
TEST(ThreadHeaps, GivesFreedMemoryBetweenKeptAllocationsBack) {
    std::vector<char*> freed;
    std::vector<char*> kept;
    for (int i = 0; i < 256; ++i) {
        auto* block = static_cast<char*>(std::malloc(32 * 1024));  // below the mmap threshold
        ASSERT_NE(block, nullptr);
        for (int at = 0; at < 32 * 1024; at += 512) {
            block[at] = 1;  // resident
        }
        freed.push_back(block);
        kept.push_back(static_cast<char*>(std::malloc(64)));
    }
    for (char* block : freed) {
        std::free(block);
    }
    const long before = residentAnonKb();
    returnFreeHeapMemory();
    const long after = residentAnonKb();
    for (char* block : kept) {
        std::free(block);
    }
    ASSERT_GT(before, 0);
    EXPECT_LT(after, before - 4 * 1024) << "8 MB freed, resident before " << before << " kB";
}
#endif

}  // namespace
