#pragma once

#include "platform/Sound.h"

struct ca_context;

// Event sounds through libcanberra: the wave file by name, and the sound theme's "bell"
// when the file cannot be played. Each call waits until the sound has finished. Without a
// sound server nothing is heard and nothing waits.
class CanberraSound : public Sound {
  public:
    CanberraSound();
    ~CanberraSound() override;

    void playFile(const char* path) override;

  private:
    ca_context* context_ = nullptr;
};
