#pragma once

#include <cstdint>

// The low-charge alarm's desktop notification, "Low battery charge" with the charge and
// the time left ("Charge 9%, time remaining 00:12:34"; "N/A" for an unknown time).
void postLowChargeNotification(int percent, std::uint32_t secondsLeft);
