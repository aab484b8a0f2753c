#pragma once

#include <thread>

// Keeps other on the processor that this thread runs on, followed when this thread moves.
// A thread woken on another processor costs both sides an interprocessor wake-up (dear in a
// virtual machine), and a caller that only waits for other meanwhile loses nothing: on its
// processor other runs as if the caller did its work. keptOn: the processor other was last
// kept on (-1: any), updated.
void keepBesideThisThread(std::thread& other, int& keptOn);

// Keeps other off the processor that this thread runs on, for a thread that works beside it
// (rather than one that it waits for): a thread starts on its maker's processor, and the two
// would share that one until the scheduler moves one of them. Nothing where other may run
// on no processor but this one.
void keepAwayFromThisThread(std::thread& other);
