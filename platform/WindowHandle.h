#pragma once

#include <cstdint>

// A window as the system's code names it: an opaque number that the window port hands out.
// 0 is no window.
using WindowHandle = std::uintptr_t;

inline constexpr WindowHandle noWindow = 0;
