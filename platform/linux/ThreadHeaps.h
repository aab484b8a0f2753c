#pragma once

// Gives the free pages of the process's heaps (the C library's, one per group of threads)
// back to the system, wherever they lie in them, between their allocations too: for the end
// of start-up, whose passing allocations (fonts, pictures, the history's opening) leave free
// memory between the ones that stay, which the heaps would otherwise keep resident.
void returnFreeHeapMemory();
