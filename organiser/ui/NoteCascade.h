#pragma once
// Where a note window without a place of its own goes: a cascade that starts 10, 10 inside
// the work area, steps by 15, 15, starts over when a window would leave the work area, and
// passes over places other windows already take. One cascade for the whole program.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace organiser {

class NoteCascade {
public:
    // The place for a window of that size in the work area; moves the cascade on. A place in
    // taken is passed over, unless every place of the cascade is taken.
    QPoint Next(const QSize& window, const QRect& area, const std::vector<QPoint>& taken = {});
    // The same on a screen of that size without panels.
    QPoint Next(const QSize& window, const QSize& screen) { return Next(window, QRect(QPoint(0, 0), screen)); }
    void Reset() { next_ = QPoint(kStart, kStart); }

    // The program's cascade.
    static NoteCascade& Shared();

    static constexpr int kStart = 10;
    static constexpr int kStep = 15;

private:
    QPoint next_{kStart, kStart};  // from the work area's top left
};

}  // namespace organiser
