#include "platform/linux/ThreadHeaps.h"

#include <malloc.h>

void useOneHeapForAllThreads() {
    mallopt(M_ARENA_MAX, 1);
}

void returnFreeHeapMemory() {
    malloc_trim(0);
}
