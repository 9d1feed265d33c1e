#include "organiser/ui/NoteEdit.h"

#include <QPalette>
#include <QTextCursor>

namespace organiser {

NoteEdit::NoteEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, Qt::black);
        pal.setColor(group, QPalette::Base, Qt::transparent);
    }
    setPalette(pal);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; color: black; }"));
    document()->setDocumentMargin(1);
}

void NoteEdit::CaretToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
}

}  // namespace organiser
