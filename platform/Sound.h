#pragma once

// Event sounds.
class Sound {
  public:
    virtual ~Sound() = default;

    // Plays the wave file at path and returns when it has finished, without dispatching
    // window events meanwhile. A file that cannot be played (an empty path included) is
    // replaced by the desktop's default event sound.
    virtual void playFile(const char* path) = 0;
};
