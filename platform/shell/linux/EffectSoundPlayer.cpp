#include "platform/shell/linux/EffectSoundPlayer.h"

#include "platform/Resources.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace platform {

EffectSoundPlayer::EffectSoundPlayer() {
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
}

EffectSoundPlayer::~EffectSoundPlayer() = default;  // the effects are children

bool EffectSoundPlayer::PlayWave(int waveId) {
    if (!ResourceExists(ResourceType::WAVE, waveId)) return false;
    if (QThread::currentThread() == thread()) PlayOnUiThread(waveId);
    else QMetaObject::invokeMethod(this, [this, waveId] { PlayOnUiThread(waveId); }, Qt::QueuedConnection);
    return true;
}

void EffectSoundPlayer::PlayOnUiThread(int waveId) {
    QSoundEffect*& effect = effects_[waveId];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QString::fromStdString("qrc" + ResourcePath(ResourceType::WAVE, waveId))));
    }
    // A sound that is still playing starts again from its beginning.
    effect->stop();
    effect->play();
}

}  // namespace platform
