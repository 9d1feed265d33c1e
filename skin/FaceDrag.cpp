#include "skin/FaceDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace skin {

void FaceDrag::Press(const QPoint& clientPoint) {
    armed_ = true;
    following_ = false;
    from_ = clientPoint;
}

void FaceDrag::Release() {
    armed_ = false;
    following_ = false;
}

bool FaceDrag::Move(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        Release();  // the release went elsewhere: nothing stays stuck to the pointer
        return false;
    }
    if (armed_ && (event->position().toPoint() - from_).manhattanLength() >= QApplication::startDragDistance()) {
        armed_ = false;
        QWindow* handle = window_->windowHandle();
        if (handle && handle->startSystemMove()) return true;
        // No system move here (no window manager): follow the pointer ourselves.
        following_ = true;
    }
    if (!following_) return false;
    window_->move(event->globalPosition().toPoint() - from_);
    return true;
}

}  // namespace skin
