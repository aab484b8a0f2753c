#pragma once

#include <future>
#include <thread>

// The desktop's font configuration (its configuration files, then the caches of every font
// folder) is loaded on a thread of its own from the program's start, while the display
// connection and Qt's plugins load on the first thread: the first window measures its text
// for its layout before it is mapped, and would otherwise wait for the whole load there.
// The configuration loaded is fontconfig's own current one, which Qt then finds made.
// Once Qt's application exists, the same thread fills Qt's font database from it (every
// face of the machine, listed), while the first thread makes the ports.
class FontConfigLoading {
  public:
    FontConfigLoading();
    ~FontConfigLoading();
    FontConfigLoading(const FontConfigLoading&) = delete;
    FontConfigLoading& operator=(const FontConfigLoading&) = delete;

    // Lets the thread fill Qt's font database after its load: called once, when Qt's
    // application exists. Qt's font calls on other threads wait for the fill meanwhile.
    void fillQtFontDatabase();

    // Waits until the load (and the fill, when asked for) has ended: before the first text
    // is measured, so that Qt does not load a second configuration beside it.
    void wait();

  private:
    std::promise<bool> fill_;  // true: fill Qt's database after the load
    bool told_ = false;
    std::thread thread_;
};
