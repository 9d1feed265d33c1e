#pragma once
// WAVE resources through QSoundEffect; one effect per resource, made on first use.
#include "platform/shell/SoundPlayer.h"

#include <QObject>
#include <map>

class QSoundEffect;

namespace platform {

class EffectSoundPlayer : public QObject, public SoundPlayer {
public:
    EffectSoundPlayer();
    ~EffectSoundPlayer() override;
    // May be called from any thread; the sound starts on the user-interface thread.
    bool PlayWave(int waveId) override;

private:
    void PlayOnUiThread(int waveId);
    std::map<int, QSoundEffect*> effects_;
};

}  // namespace platform
