#pragma once

#include "platform/OsVersion.h"

// Linux answers as a current system of the NT family, which needs no compatibility
// warning.
class LinuxOsVersion : public OsVersion {
  public:
    VersionInfo read() override { return {PLATFORM_WIN32_NT, 10, 0}; }
};
