#pragma once
// Waiting for observable state instead of sleeping a fixed time.
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <functional>
#include <thread>

namespace testenv {

// Polls `condition` until it holds or `timeoutMs` have passed; true once it holds. On the
// Qt application's thread the thread's events keep running meanwhile (posted messages,
// timers, paints), so a condition that waits for them comes true; on any other thread (a
// worker, a test without an application) it sleeps between polls.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QCoreApplication* app = QCoreApplication::instance();
    const bool withEvents = app && app->thread() == QThread::currentThread();
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        if (withEvents) QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(withEvents ? 5 : 10));
    }
    return true;
}

// Runs every event this thread's queue holds now, and what those post in turn up to the
// marker: a marker event posted behind them has come through. For checks that something
// did not happen in answer to what a test just did.
inline bool RunPostedEvents(int timeoutMs = 10000) {
    bool through = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&through] { through = true; }, Qt::QueuedConnection);
    return WaitUntil([&] { return through; }, timeoutMs);
}

}  // namespace testenv
