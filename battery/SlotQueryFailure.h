#pragma once

#include <stdexcept>

// A step of one device's query that failed before its first information request. It
// carries the step's fixed text; the slot set catches it per member index and never
// shows it.
class SlotQueryFailure : public std::runtime_error {
  public:
    explicit SlotQueryFailure(const char* text) : std::runtime_error(text) {}
};
