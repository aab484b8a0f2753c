#pragma once

// Has the process's threads allocate from two heaps: the first thread's, and the one that
// the first other thread to allocate (the font configuration's load) makes. That thread
// allocates much while Qt's start allocates on the first thread; in one heap, each would
// wait for the other's lock. The other threads (the snapshots, Qt's display reader, the
// bus) allocate little and use whichever of the two is free, rather than a heap of their
// own each, which would keep its freed memory apart from the rest. Called first thing,
// before any other thread starts.
void useTwoHeaps();

// Gives the heaps' free pages back to the system, wherever they lie in them (of the second
// heap, those between its allocations): for the end of start-up, whose passing allocations
// (fonts, pictures, the history's opening) leave free memory between the ones that stay,
// which the heaps would otherwise keep resident.
void returnFreeHeapMemory();
