/*
 * Keeps one process-wide flag that a signal handler sets and waiting code polls; nothing here
 * clears it again.
 */
#include "platform/linux/EndingSignal.h"

#include <atomic>

namespace {

std::atomic<bool> arrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void noteEndingSignal() {
    arrived.store(true, std::memory_order_relaxed);
}

bool endingSignalArrived() {
    return arrived.load(std::memory_order_relaxed);
}
