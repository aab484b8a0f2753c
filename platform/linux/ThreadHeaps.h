#pragma once

// Has every thread of the process allocate from the one heap. The program's other threads
// (the font configuration's load, the snapshots, Qt's display reader) allocate little, and
// a heap of their own each would keep its freed memory apart from the rest. Called first
// thing, before any other thread starts.
void useOneHeapForAllThreads();

// Gives the heap's free pages back to the system, wherever they lie in it: for the end of
// start-up, whose passing allocations (fonts, pictures, the history's opening) leave free
// memory between the ones that stay, which the heap would otherwise keep resident.
void returnFreeHeapMemory();
