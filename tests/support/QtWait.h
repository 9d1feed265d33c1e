#pragma once
// Waiting for a condition while the Qt event loop of this thread keeps running.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testenv {

inline bool WaitWithEvents(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() >= timeoutMs) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace testenv
