/*
 * Compares each read of a record with the one before it, byte for byte, until two match, one fails
 * or the limit is reached.
 */
#include "tools/quenvor-status/SettledRead.h"

#include <cstring>
#include <vector>

Settled settledRead(void* out, std::size_t size, const std::function<bool(void*)>& readOnce) {
    if (!readOnce(out)) {
        return Settled::Unread;
    }
    std::vector<unsigned char> next(size);
    for (int reads = 1; reads < maxSettledReads; ++reads) {
        if (!readOnce(next.data())) {
            return Settled::Unread;
        }
        if (std::memcmp(out, next.data(), size) == 0) {
            return Settled::Agreed;
        }
        // Keeps the newer read for the next comparison.
        std::memcpy(out, next.data(), size);
    }
    return Settled::KeptChanging;
}
