#pragma once

// The operating system's family and version, as the compatibility check reads them.
inline constexpr int PLATFORM_WIN32_WINDOWS = 1;  // the 9x family
inline constexpr int PLATFORM_WIN32_NT = 2;       // the NT family

struct VersionInfo {
    int platformId;
    int majorVersion;
    int minorVersion;
};

class OsVersion {
  public:
    virtual ~OsVersion() = default;
    virtual VersionInfo read() = 0;
};
