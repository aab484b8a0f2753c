#pragma once

#include "platform/WindowTemplate.h"

// The configuration dialog's template "OPTIONS".
extern const WindowTemplate configurationTemplate;
