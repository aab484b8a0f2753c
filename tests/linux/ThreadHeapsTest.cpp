#include "platform/linux/ThreadHeaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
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

constexpr std::size_t blockBytes = 32 * 1024;  // below the mmap threshold: in the heap
constexpr int blockCount = 256;

// Allocates blocks and makes them resident, then frees every other one: each freed block
// lies between two that stay, so none joins the heap's top. Returns the blocks kept.
std::vector<char*> freeEveryOtherBlock() {
    std::vector<char*> blocks;
    for (int i = 0; i < blockCount; ++i) {
        auto* block = static_cast<char*>(std::malloc(blockBytes));
        if (block == nullptr) {
            break;
        }
        for (std::size_t at = 0; at < blockBytes; at += 512) {
            block[at] = 1;  // resident
        }
        blocks.push_back(block);
    }
    std::vector<char*> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0) {
            std::free(blocks[i]);
        } else {
            kept.push_back(blocks[i]);
        }
    }
    return kept;
}

// Memory freed between allocations that stay (which a heap cannot give back from its top)
// leaves the process's resident memory once it is given back: in the first thread's heap,
// and in the heap of another thread, which the C library gives a heap of its own.
TEST(ThreadHeaps, GivesFreedMemoryBetweenKeptAllocationsBack) {
    const struct {
        const char* what;
        std::function<std::vector<char*>()> allocate;
    } cases[] = {
        {"the first thread's heap", freeEveryOtherBlock},
        {"another thread's heap",
         [] {
             std::vector<char*> kept;
             std::thread([&kept] { kept = freeEveryOtherBlock(); }).join();
             return kept;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char*> kept = c.allocate();
        const long before = residentAnonKb();
        returnFreeHeapMemory();
        const long after = residentAnonKb();
        for (char* block : kept) {
            std::free(block);
        }
        ASSERT_EQ(kept.size(), blockCount / 2);
        ASSERT_GT(before, 0);
        EXPECT_LT(after, before - 2 * 1024) << "4 MB freed, resident before " << before << " kB";
    }
}
#endif

}  // namespace
