#pragma once
// A text label with its own text colour, its own background (a colour or none) and a bold
// or normal font.
#include "skin/ColorRef.h"

#include <QBrush>
#include <QLabel>

namespace skin {

class CColourLabel : public QLabel {
public:
    explicit CColourLabel(QWidget* parent = nullptr);

    // Takes effect at the next paint.
    void SetBkColour(COLORREF colour);
    // No background of its own: the parent shows through.
    void SetTransparent();
    // These redraw at once.
    void SetTextColour(COLORREF colour);
    void SetBold(bool bold);

    COLORREF TextColour() const { return textColour_; }
    const QBrush& Background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF textColour_;
    QBrush background_;
};

}  // namespace skin
