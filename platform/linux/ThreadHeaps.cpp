/*
 * Adjusts glibc's malloc for the whole process; both results are ignored, so a refusal goes
 * unreported.
 */
#include "platform/linux/ThreadHeaps.h"

#include <malloc.h>

void useTwoHeaps() {
    mallopt(M_ARENA_MAX, 2);
}

void returnFreeHeapMemory() {
    malloc_trim(0);
}
