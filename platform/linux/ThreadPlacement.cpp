/*
 * Pins another thread to the caller's current processor, recording it only on success so that a
 * failed call is tried again.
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
        keptOn = cpu;
    }
}
