#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/Sound.h"

struct ca_context;
struct ca_proplist;
class LoadedLibrary;

// Event sounds through libcanberra: the wave file, and the sound theme's "bell" when the file
// cannot be played. Only a regular file is played: it is opened without waiting (a pipe or
// a device at the path is refused, as the configuration dialog refuses it) on a thread of
// its own, and libcanberra is handed that open file, never the name, which it would open
// blocking. Each call waits for the sound's end, but never longer than the file's length
// (plus a little) nor than longestWait, and not at all once a signal asks the program to
// end: a file whose open hangs (a hung network share) holds nothing up. Without a sound
// server, or without libcanberra, nothing is heard and nothing waits. The library is loaded
// at the first sound.
class CanberraSound : public Sound {
  public:
    static constexpr std::chrono::milliseconds longestWait{5000};

    CanberraSound();
    ~CanberraSound() override;

    void playFile(const char* path) override;

    // The library's calls that a sound's thread makes.
    struct Calls {
        int (*contextPlayFull)(ca_context*, std::uint32_t, ca_proplist*,
                               void (*)(ca_context*, std::uint32_t, int, void*), void*) = nullptr;
        int (*proplistCreate)(ca_proplist**) = nullptr;
        int (*proplistSets)(ca_proplist*, const char*, const char*) = nullptr;
        int (*proplistDestroy)(ca_proplist*) = nullptr;
    };

  private:
    // Loads the library and makes the context at the first call; whether sounds can play.
    bool ready();

    std::unique_ptr<LoadedLibrary> library_;
    Calls calls_;
    std::shared_ptr<ca_context> context_;
};
