/*
 * Keeps per-user integer and string values in QSettings' native store under a fixed organisation
 * and the application name. Every call opens a fresh QSettings, so nothing is held between calls
 * here. Each write is synced at once and reported by the resulting status.
 */
#include "platform/Profile.h"

#include "platform/Paths.h"
#include "platform/TextCodec.h"

#include <QSettings>
#include <memory>

namespace platform {
namespace {

std::unique_ptr<QSettings> Open() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Nerovia"),
                                       QString::fromStdString(ApplicationName()));
}

QString Key(const std::string& section, const std::string& key) {
    // The '/' makes the section a QSettings group.
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

}  // namespace

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) {
    auto s = Open();
    QVariant v = s->value(Key(section, key));
    if (!v.isValid()) return defaultValue;
    bool ok = false;
    // Stored as DWORD: accept the full unsigned range and hand back its bits.
    qlonglong n = v.toString().trimmed().toLongLong(&ok);
    // Accepts -2147483648 to 4294967295; values above INT_MAX come back as their 32-bit pattern,
    // so "4294967295" reads as -1, and anything else gives the default.
    if (!ok || n < INT32_MIN || n > UINT32_MAX) return defaultValue;
    return static_cast<int>(static_cast<std::uint32_t>(n));
}

bool WriteProfileInt(const std::string& section, const std::string& key, int value) {
    auto s = Open();
    s->setValue(Key(section, key), value);
    s->sync();
    return s->status() == QSettings::NoError;
}

std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue) {
    auto s = Open();
    QVariant v = s->value(Key(section, key));
    if (!v.isValid()) return defaultValue;
    return FromQString(v.toString());
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
    auto s = Open();
    s->setValue(Key(section, key), ToQString(value));
    s->sync();
    return s->status() == QSettings::NoError;
}

// Opens the settings only to ask where they are stored.
std::string ProfileFilePath() { return Open()->fileName().toStdString(); }

}  // namespace platform
