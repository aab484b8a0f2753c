#pragma once

#include <thread>

// Keeps other on the processor that this thread runs on, followed when this thread moves.
// A thread woken on another processor costs both sides an interprocessor wake-up (dear in a
// virtual machine), and a caller that only waits for other meanwhile loses nothing: on its
// processor other runs as if the caller did its work. keptOn: the processor other was last
// kept on (-1: any), updated.
void keepBesideThisThread(std::thread& other, int& keptOn);
