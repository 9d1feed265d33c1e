#pragma once
// Where a note window without a place of its own goes: a cascade that starts at 10, 10,
// steps by 15, 15 and starts over when a window would leave the screen. One cascade for
// the whole program.
#include <QPoint>
#include <QSize>

namespace organiser {

class NoteCascade {
public:
    // The place for a window of that size on a screen of that size; moves the cascade on.
    QPoint Next(const QSize& window, const QSize& screen);
    void Reset() { next_ = QPoint(kStart, kStart); }

    // The program's cascade.
    static NoteCascade& Shared();

    static constexpr int kStart = 10;
    static constexpr int kStep = 15;

private:
    QPoint next_{kStart, kStart};
};

}  // namespace organiser
