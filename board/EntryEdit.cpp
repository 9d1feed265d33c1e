#include "board/EntryEdit.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        changedAt_ = position;
        added_ = added;
    });
    connect(this, &QTextEdit::textChanged, this, [this] { RefuseOverflow(); });
}

int EntryEdit::Length() const { return document()->characterCount() - 1; }

void EntryEdit::SetLimit(int characters) {
    limit_ = characters;
    if (limit_ <= 0 || Length() <= limit_) return;
    enforcing_ = true;
    QTextCursor cut(document());
    cut.setPosition(limit_);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    enforcing_ = false;
}

void EntryEdit::RefuseOverflow() {
    const int over = Length() - limit_;
    if (enforcing_ || limit_ <= 0 || over <= 0 || added_ <= 0) return;
    // The end of what just came in goes; a character of two UTF-16 units goes whole.
    const int end = std::min(changedAt_ + added_, Length());
    int start = std::max(changedAt_, end - over);
    if (start > changedAt_ && document()->characterAt(start - 1).isHighSurrogate()) --start;
    enforcing_ = true;
    QTextCursor cut(document());
    cut.joinPreviousEditBlock();  // one undo step with the typing
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
    QTextCursor caret = textCursor();
    caret.setPosition(start);
    setTextCursor(caret);
    enforcing_ = false;
}

}  // namespace board
