#pragma once

#include "platform/WindowTemplate.h"

// The system power information dialog's template "SYSINFO".
extern const WindowTemplate systemInfoTemplate;
