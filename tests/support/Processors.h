#pragma once

#include <sched.h>

#include <cstddef>
#include <vector>

// The first processors of set, at most most of them, in order.
inline std::vector<int> firstProcessorsOf(const cpu_set_t& set, std::size_t most) {
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < most; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}
