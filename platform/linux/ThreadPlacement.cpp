/*
 * Rewrites another thread's affinity mask around the processor the caller is on at that moment; if
 * that processor cannot be told, the mask stays as it was.
 */
#include "platform/linux/ThreadPlacement.h"

#include <pthread.h>
#include <sched.h>

void keepBesideThisThread(std::thread& other, int& keptOn) {
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu == keptOn) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (pthread_setaffinity_np(other.native_handle(), sizeof set, &set) == 0) {
        // Recorded only on success, so a refused call is tried again next time.
        keptOn = cpu;
    }
}

void keepAwayFromThisThread(std::thread& other) {
    const int cpu = sched_getcpu();
    cpu_set_t set;
    if (cpu < 0 || pthread_getaffinity_np(other.native_handle(), sizeof set, &set) != 0 ||
        !CPU_ISSET(cpu, &set) || CPU_COUNT(&set) < 2) {
        return;
    }
    // From a mask of 0, 1 and 2, a caller on 1 leaves 0 and 2.
    CPU_CLR(cpu, &set);
    pthread_setaffinity_np(other.native_handle(), sizeof set, &set);
}
