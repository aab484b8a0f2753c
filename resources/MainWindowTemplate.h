#pragma once

#include "platform/WindowTemplate.h"

// The main window's template "QUENVOR".
extern const WindowTemplate mainWindowTemplate;
