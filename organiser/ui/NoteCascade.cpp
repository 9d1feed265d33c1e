#include "organiser/ui/NoteCascade.h"

namespace organiser {

QPoint NoteCascade::Next(const QSize& window, const QSize& screen) {
    const bool fits = next_.x() >= 0 && next_.y() >= 0 && next_.x() + window.width() <= screen.width() &&
                      next_.y() + window.height() <= screen.height();
    // A window that would leave the screen starts the cascade over; the next one steps on from it.
    if (!fits) Reset();
    const QPoint place = next_;
    next_ += QPoint(kStep, kStep);
    return place;
}

NoteCascade& NoteCascade::Shared() {
    static NoteCascade cascade;
    return cascade;
}

}  // namespace organiser
