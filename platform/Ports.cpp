/*
 * Gives the process its single record of platform services.
 */
#include "platform/Ports.h"

// Constant-initialised, so its pointers are null before any constructor runs.
Ports ports;
