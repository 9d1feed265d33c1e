#include "platform/ui/PlainText.h"

#include <QTextDocument>

namespace platform {

QString ExactPlainText(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& c : text) {
        // Paragraph breaks, and the frame marks a plain document never holds but its raw text may.
        if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1)) c = QLatin1Char('\n');
    }
    return text;
}

}  // namespace platform
