#pragma once
// The text area of a note window: no background of its own, so the skin shows through,
// black text, and no scroll bar: a long note scrolls with the wheel and the caret, and small
// arrows at its edge show that there is more text above or below.
#include <QTextEdit>

namespace organiser {

class NoteEdit : public QTextEdit {
public:
    explicit NoteEdit(QWidget* parent = nullptr);
    // The caret after the last character, without a selection; the view shows the text's
    // beginning.
    void CaretToEnd();
    // More text than shows, above or below the view.
    bool MoreAbove() const;
    bool MoreBelow() const;

protected:
    bool event(QEvent* event) override;
};

}  // namespace organiser
