#include "board/EntryEdit.h"

#include <QTextCursor>

namespace board {

EntryEdit::EntryEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No standard scroll bar on the skin: a long text scrolls with the wheel and the caret.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The board's picture shows through the edit.
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    connect(this, &QTextEdit::textChanged, this, [this] { Enforce(); });
}

void EntryEdit::SetLimit(int characters) {
    limit_ = characters;
    Enforce();
}

void EntryEdit::Enforce() {
    if (enforcing_ || limit_ <= 0) return;
    QString text = toPlainText();
    if (text.size() <= limit_) return;
    enforcing_ = true;
    setPlainText(text.left(limit_));
    moveCursor(QTextCursor::End);
    enforcing_ = false;
}

}  // namespace board
