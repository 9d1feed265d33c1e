#pragma once
// WAVE resources through QSoundEffect. Qt Multimedia sits in a module of its own that is
// loaded on the first sound, so a program with sounds off never maps it.
#include "platform/shell/SoundPlayer.h"

#include <QObject>
#include <QStringList>

namespace platform {

class EffectSoundPlayer : public QObject, public SoundPlayer {
public:
    // modules: where to look for the sound module, the first that loads wins.
    explicit EffectSoundPlayer(QStringList modules = ModuleCandidates());
    ~EffectSoundPlayer() override;
    // May be called from any thread; the sound starts on the user-interface thread.
    bool PlayWave(int waveId) override;

    // Installed: the program's private library folder; built: beside the program
    // (platform::CompanionCandidates for the running program).
    static QStringList ModuleCandidates();

private:
    using PlayFunction = bool (*)(const char*);
    void PlayOnUiThread(int waveId);
    QStringList modules_;
    PlayFunction play_ = nullptr;
    bool loadTried_ = false;
};

}  // namespace platform
