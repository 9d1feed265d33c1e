#include "organiser/ui/NoteCascade.h"

#include <algorithm>

namespace organiser {

QPoint NoteCascade::Next(const QSize& window, const QRect& area, const std::vector<QPoint>& taken) {
    QPoint first;
    for (int restarts = 0, step = 0;; ++step) {
        QPoint place = area.topLeft() + next_;
        const bool fits = next_.x() >= 0 && next_.y() >= 0 && place.x() + window.width() <= area.right() + 1 &&
                          place.y() + window.height() <= area.bottom() + 1;
        // A window that would leave the work area starts the cascade over; the next one steps on from it.
        if (!fits) {
            Reset();
            place = area.topLeft() + next_;
            ++restarts;
        }
        next_ += QPoint(kStep, kStep);
        if (step == 0) first = place;
        const bool free = std::find(taken.begin(), taken.end(), place) == taken.end();
        // Every place is taken once the cascade has gone round: overlap where it would have gone.
        if (free) return place;
        if (restarts >= 2) return first;
    }
}

NoteCascade& NoteCascade::Shared() {
    static NoteCascade cascade;
    return cascade;
}

}  // namespace organiser
