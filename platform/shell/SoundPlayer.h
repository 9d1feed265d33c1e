#pragma once
// Playing the program's WAVE resources, asynchronously.
namespace platform {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound and returns at once; false when the resource does not exist.
    virtual bool PlayWave(int waveId) = 0;
};

}  // namespace platform
