#pragma once
// The one rule for every window that is dragged by its face (the board, the puzzle window,
// the About box, notes and birthday cards): a press only arms the drag; the move starts once
// the held button has moved the pointer the system's drag distance, by the system's move
// where there is one, else by following the pointer; the release ends it. A click, however
// short (a touchpad tap, a click of a few milliseconds), never hands the window to the
// window manager, so nothing stays glued to the pointer.
#include <QPoint>

class QMouseEvent;
class QWidget;

namespace skin {

class FaceDrag {
public:
    explicit FaceDrag(QWidget* window) : window_(window) {}

    // A left press at a point of the window's face.
    void Press(const QPoint& clientPoint);
    // A mouse move; true when the drag took it (the window started or goes on moving).
    bool Move(QMouseEvent* event);
    // The release, a double click, or anything else that ends the gesture.
    void Release();

    bool Armed() const { return armed_; }
    bool Following() const { return following_; }

private:
    QWidget* window_;
    QPoint from_;
    bool armed_ = false;
    bool following_ = false;
};

}  // namespace skin
