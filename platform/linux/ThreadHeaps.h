#pragma once

// Has every thread of the process allocate from the one heap. The program's other threads
// (the font configuration's load, the snapshots, Qt's display reader) allocate little, and
// a heap of their own each would keep its freed memory apart from the rest. Called first
// thing, before any other thread starts.
void useOneHeapForAllThreads();
