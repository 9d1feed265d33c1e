#include "organiser/ui/NoteText.h"

#include "platform/TextCodec.h"

namespace organiser {

QString ToWidgetText(const std::string& display) {
    QString text = platform::ToQString(display);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

std::string FromWidgetText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar('\r'), QChar('\n'));
    // A paragraph separator is a line break; a line separator (U+2028) is kept as typed.
    lines.replace(QChar(0x2029), QChar('\n'));
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return platform::FromQString(lines);
}

}  // namespace organiser
