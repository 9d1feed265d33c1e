#pragma once
// The text area of a note window: no background of its own, so the skin shows through,
// black text, and no scroll bar: a long note scrolls with the wheel and the caret.
#include <QTextEdit>

namespace organiser {

class NoteEdit : public QTextEdit {
public:
    explicit NoteEdit(QWidget* parent = nullptr);
    // The caret after the last character, without a selection, in view.
    void CaretToEnd();
};

}  // namespace organiser
