/*
 * Plays WAVE resources by calling a function of a separately loaded sound module. The first sound
 * on the player's thread searches the module candidates once; later sounds reuse the resolved
 * function, and a failed search leaves every later sound silent.
 */
#include "platform/shell/linux/EffectSoundPlayer.h"

#include "platform/Paths.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QThread>
#include <QtDebug>

namespace platform {

EffectSoundPlayer::EffectSoundPlayer(QStringList modules) : modules_(std::move(modules)) {
    // The player lives on the application's thread, which PlayWave compares against.
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
}

// The module stays loaded: its effects belong to the application until the end.
EffectSoundPlayer::~EffectSoundPlayer() = default;

QStringList EffectSoundPlayer::ModuleCandidates() {
    QStringList modules;
    for (const std::string& path : CompanionCandidates(kSoundModuleName)) modules << QString::fromStdString(path);
    return modules;
}

bool EffectSoundPlayer::PlayWave(int waveId) {
    // Unknown ids fail before anything is loaded; calls from other threads are queued to the
    // player's thread.
    if (!ResourceExists(ResourceType::WAVE, waveId)) return false;
    if (QThread::currentThread() == thread())
        PlayOnUiThread(waveId);
    else
        QMetaObject::invokeMethod(
            this, [this, waveId] { PlayOnUiThread(waveId); }, Qt::QueuedConnection);
    return true;
}

void EffectSoundPlayer::PlayOnUiThread(int waveId) {
    if (!loadTried_) {
        loadTried_ = true;
        for (const QString& path : modules_) {
            if (!QFile::exists(path)) continue;
            QLibrary module(path);
            // A QLibrary going out of scope does not unload its library, so play_ stays usable
            // after module is destroyed.
            play_ = reinterpret_cast<PlayFunction>(module.resolve("LumoDesklyPlaySound"));
            if (play_) break;
            qWarning().noquote() << "Sound module not usable:" << module.errorString();
        }
        if (!play_) qWarning("No sound module found; sounds stay silent.");
    }
    if (!play_) return;
    const std::string url = "qrc" + ResourcePath(ResourceType::WAVE, waveId);
    play_(url.c_str());
}

}  // namespace platform
