#pragma once

#include <thread>

// The desktop's font configuration (its configuration files, then the caches of every font
// folder) is loaded on a thread of its own from the program's start, while the display
// connection and Qt's plugins load on the first thread: the first window measures its text
// for its layout before it is mapped, and would otherwise wait for the whole load there.
// The configuration loaded is fontconfig's own current one, which Qt then finds made.
class FontConfigLoading {
  public:
    FontConfigLoading();
    ~FontConfigLoading();
    FontConfigLoading(const FontConfigLoading&) = delete;
    FontConfigLoading& operator=(const FontConfigLoading&) = delete;

    // Waits until the load has ended: before the first text is measured, so that Qt does
    // not load a second configuration beside it.
    void wait();

  private:
    std::thread thread_;
};
