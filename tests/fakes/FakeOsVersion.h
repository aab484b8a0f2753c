/*
 * Reports a settable system version, at first Windows XP's 5.1.
 */
#pragma once

#include "platform/OsVersion.h"

class FakeOsVersion : public OsVersion {
  public:
    VersionInfo version{PLATFORM_WIN32_NT, 5, 1};

    VersionInfo read() override { return version; }
};
