#pragma once

#include "tools/quenvor-charge-helper/ChargeActions.h"

// Serves com.vantorel.Quenvor.ChargeLimit1 on the system bus ($DBUS_SYSTEM_BUS_ADDRESS
// where set) until it has been idle for a while; the bus starts it again on the next call.
// Returns the exit status.
int runBusService(const HelperPaths& paths);
