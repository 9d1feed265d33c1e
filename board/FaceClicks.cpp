#include "board/FaceClicks.h"

#include <QApplication>

namespace board {

void FaceClicks::Pressed(bool onFace) {
    before_ = last_;
    last_ = {onFace, clock_.elapsed()};
    held_ = true;
}

bool FaceClicks::DoubleClickOnFace(bool onFaceNow) {
    // The window system delivers the second press before the double click; a double click
    // that comes in place of its second press has only the first before it.
    const Press first = held_ ? before_ : last_;
    const bool secondOnFace = held_ ? last_.onFace : true;
    const bool together = first.at >= 0 && clock_.elapsed() - first.at <= QApplication::doubleClickInterval();
    last_ = {};
    return first.onFace && secondOnFace && together && onFaceNow;
}

}  // namespace board
