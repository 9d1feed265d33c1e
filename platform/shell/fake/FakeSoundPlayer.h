/*
 * A sound player for tests that logs each wave id under a mutex and reports every one as played.
 */
#pragma once
// Records the sounds asked for.
#include "platform/shell/SoundPlayer.h"

#include <mutex>
#include <vector>

namespace platform {

class FakeSoundPlayer : public SoundPlayer {
public:
    bool PlayWave(int waveId) override {
        std::lock_guard lock(mutex);
        played.push_back(waveId);
        return true;
    }
    std::mutex mutex;
    std::vector<int> played;
};

}  // namespace platform
