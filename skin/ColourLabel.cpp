/*
 * Paints a label with a text colour and a background brush of its own. Both start from the
 * application palette's text and button colours.
 */
#include "skin/ColourLabel.h"

#include <QApplication>
#include <QPainter>

namespace skin {

CColourLabel::CColourLabel(QWidget* parent)
    : QLabel(parent),
      textColour_(FromQColor(QApplication::palette().color(QPalette::Text))),
      background_(QApplication::palette().color(QPalette::Button)) {
    QFont font = QApplication::font();
    font.setWeight(QFont::Normal);
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CColourLabel::SetBkColour(COLORREF colour) { background_ = QBrush(ToQColor(colour)); }

void CColourLabel::SetTransparent() { background_ = QBrush(Qt::NoBrush); }

void CColourLabel::SetTextColour(COLORREF colour) {
    textColour_ = colour;
    repaint();
}

void CColourLabel::SetBold(bool bold) {
    QFont f = font();
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(f);
    repaint();
}

void CColourLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A background with no brush style, as SetTransparent sets it, skips the fill so the parent
    // shows through.
    if (background_.style() != Qt::NoBrush) p.fillRect(rect(), background_);
    p.setFont(font());
    p.setPen(ToQColor(textColour_));
    // The label's own alignment and word wrap still apply, inside the contents rectangle.
    p.drawText(contentsRect(), static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}

}  // namespace skin
