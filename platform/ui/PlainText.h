#pragma once
// The text of a plain-text edit exactly as typed. QTextDocument::toPlainText() turns
// no-break spaces into spaces and line separators (U+2028) into line breaks; this keeps
// them and gives each paragraph break as "\n".
#include <QString>

class QTextDocument;

namespace platform {

QString ExactPlainText(const QTextDocument& document);

}  // namespace platform
