#pragma once

#include <systemd/sd-bus.h>

#include <functional>

// The action that every change of a charge limit needs.
inline constexpr const char* chargeLimitAction = "com.vantorel.quenvor.set-charge-limit";

// Asks polkit, without waiting, whether the caller whose unique bus name is sender may
// change the charge limits, letting it ask the user (who may take minutes to type a
// password). answered(true) runs from the bus's loop only when polkit authorised it; any
// error of polkit is a refusal. Returns a negative errno when the question could not be
// sent (answered is not called then).
int checkAuthorization(sd_bus* bus, const char* sender, std::function<void(bool)> answered);
