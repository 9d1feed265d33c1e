#pragma once
// Tells a double click on the board's face from one whose first click went to a hotspot, a
// control or another window (Send of the send dialog closing over the board): the board
// reports each left press and release, and asks when a double click arrives.
#include <QElapsedTimer>

namespace board {

class FaceClicks {
public:
    FaceClicks() { clock_.start(); }

    void Pressed(bool onFace);
    void Released() { held_ = false; }
    // A double click whose point is on the face: true when both its clicks went to the face
    // within the double-click time. One double click per pair of presses.
    bool DoubleClickOnFace(bool onFaceNow);

private:
    struct Press {
        bool onFace = false;
        qint64 at = -1;  // on clock_
    };
    Press last_, before_;
    bool held_ = false;
    QElapsedTimer clock_;
};

}  // namespace board
