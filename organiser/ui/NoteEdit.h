#pragma once
// The text area of a note window: no background of its own, so the skin shows through,
// black text, and no scroll bar: a long note scrolls with the wheel and the caret, and small
// arrows at its edge show that there is more text above or below.
#include <QTextEdit>

class QPainter;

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

    // Draws what a text area at `area` of its parent shows while nobody works in it (the
    // text's beginning, and the arrow when there is more), without making one: a note window
    // makes its text area only when the user goes to work in it.
    static void PaintResting(QPainter& painter, const QRect& area, const QString& text, const QFont& font);

protected:
    bool event(QEvent* event) override;

private:
    static void PaintArrows(QPainter& painter, const QSize& size, bool above, bool below);
};

}  // namespace organiser
