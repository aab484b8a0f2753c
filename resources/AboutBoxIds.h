#pragma once

#include "platform/ControlId.h"

// The control ids of the about box's template "AboutBox" (resources/AboutBoxTemplate.cpp).
namespace AboutBoxIds {
inline constexpr ControlId ID_PICTURE{1050};
inline constexpr ControlId ID_NOTICE{1037};
inline constexpr ControlId ID_PRODUCT{1039};
}  // namespace AboutBoxIds
