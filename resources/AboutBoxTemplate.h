#pragma once

#include "platform/WindowTemplate.h"

// The about box's template "AboutBox".
extern const WindowTemplate aboutBoxTemplate;
