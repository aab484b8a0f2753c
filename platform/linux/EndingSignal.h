#pragma once

// Whether a signal has asked the process to end (SIGTERM, SIGINT, SIGHUP). The signal
// handler notes it at once, before any event loop runs again, so that work in progress on
// any thread (a wait for a sound, a reading of the batteries) can see it and stop short.
void noteEndingSignal();  // async-signal-safe
bool endingSignalArrived();
