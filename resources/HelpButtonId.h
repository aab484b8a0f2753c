#pragma once

#include "platform/ControlId.h"

// Every window's "Help" button has this id.
inline constexpr ControlId ID_HELP{9};
