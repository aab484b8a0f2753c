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
    constexpr std::size_t blockBytes = 32 * 1024;  // below the mmap threshold: in the heap
    std::vector<char*> blocks;
    for (int i = 0; i < 256; ++i) {
        auto* block = static_cast<char*>(std::malloc(blockBytes));
        ASSERT_NE(block, nullptr);
        for (std::size_t at = 0; at < blockBytes; at += 512) {
            block[at] = 1;  // resident
        }
        blocks.push_back(block);
    }
    // Every other block freed: each lies between two that stay, so none joins the top.
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        std::free(blocks[i]);
    }
    const long before = residentAnonKb();
    returnFreeHeapMemory();
    const long after = residentAnonKb();
    for (std::size_t i = 1; i < blocks.size(); i += 2) {
        std::free(blocks[i]);
    }
    ASSERT_GT(before, 0);
    EXPECT_LT(after, before - 2 * 1024) << "4 MB freed, resident before " << before << " kB";
}
#endif

}  // namespace
