/*
 * Converts between UTF-8 strings and QString, decoding through Qt and encoding the QString's
 * UTF-16 units with Utf16ToUtf8.
 */
#include "platform/TextCodec.h"

namespace platform {

QString ToQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
    return Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace platform
