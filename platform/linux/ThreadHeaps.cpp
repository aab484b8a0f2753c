/*
 * Asks glibc to release free heap pages, with no padding kept.
 */
#include "platform/linux/ThreadHeaps.h"

#include <malloc.h>

void returnFreeHeapMemory() {
    malloc_trim(0);
}
