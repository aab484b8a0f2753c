#pragma once

#include <string>

// The system's news of its sleeps, from its power manager.
enum class SleepEvent {
    Sleeping,  // about to sleep: the system waits for the handler's return (within a limit)
    Resumed,   // awake again
    Settled    // resumeSettleMs after Resumed, when the batteries' readings are fresh again
};

// The wait after a resume before the batteries are read again: the first readings after a
// resume can be the ones from before the sleep.
inline constexpr int resumeSettleMs = 5000;

class SleepEvents {
  public:
    virtual ~SleepEvents() = default;

    // From now on changed runs on the window thread at each sleep event; the system does not
    // sleep before a Sleeping handler has returned. False when the power manager cannot be
    // reached (the reason in failureText): the sleeps are then found by the clocks alone.
    virtual bool watch(void (*changed)(SleepEvent)) = 0;
    virtual std::string failureText() = 0;
};
