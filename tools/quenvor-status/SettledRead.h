#pragma once

#include <cstddef>
#include <functional>

// The monitor rewrites its record in place while others read it, and a read can meet a
// write half done (a slot's percent from one sample, its capacities from the next). A reader
// that must not show such a mix reads the record until two reads in a row give the same
// bytes.

// Reads at most this many times before it gives up on two that agree.
inline constexpr int maxSettledReads = 5;

enum class Settled {
    Agreed,        // out holds bytes that two reads in a row gave
    Unread,        // a read failed (readOnce's reason stands); out holds nothing to show
    KeptChanging,  // no two reads in a row agreed; out holds nothing to show
};

// readOnce reads the whole record of size bytes into its argument and says whether it could.
Settled settledRead(void* out, std::size_t size, const std::function<bool(void*)>& readOnce);
