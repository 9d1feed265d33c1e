// Qt Multimedia lives only in this module: the program loads it on its first sound, so
// with sounds off neither Qt Multimedia nor the sound server's client is ever mapped.
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

// Plays the sound at url (a qrc: address); one effect per address, made on first use.
// Called on the user-interface thread only.
extern "C" Q_DECL_EXPORT bool LumoDesklyPlaySound(const char* url) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !url) return false;
    static QHash<QString, QPointer<QSoundEffect>> effects;
    const QString source = QString::fromUtf8(url);
    QPointer<QSoundEffect>& effect = effects[source];
    if (!effect) {
        effect = new QSoundEffect(app);
        effect->setSource(QUrl(source));
    }
    // A sound that is still playing starts again from its beginning.
    effect->stop();
    effect->play();
    return true;
}
