#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The maker's fixed texts shown by the about box.
inline constexpr const char* makerName = "Vantorel Systems";
inline constexpr const char* noticeLine = "Copyright (c) 2026 Vantorel Systems";

// The about box's procedure: centred on the main window, the notice and product lines;
// OK and Escape close it.
bool aboutDialogProc(WindowHandle dialog, const WindowMessage& message);
