#pragma once

#include "platform/WindowTemplate.h"

// The battery information dialog's template "BatInfo".
extern const WindowTemplate batteryInfoTemplate;
