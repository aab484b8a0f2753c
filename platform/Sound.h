#pragma once

// Event sounds.
class Sound {
  public:
    virtual ~Sound() = default;

    // Plays the wave file at path and returns when it has finished, without dispatching
    // window events meanwhile; the wait is bounded (a few seconds at most) and ends at once
    // when the program is asked to end. A file that cannot be played (an empty path, or
    // anything but a regular file, included) is replaced by the desktop's default event
    // sound.
    virtual void playFile(const char* path) = 0;
};
