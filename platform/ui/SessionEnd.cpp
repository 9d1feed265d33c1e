/*
 * Turns a termination signal or the session manager's commit request into one EndSession call on
 * the user-interface thread. EndSession sets the shared ending flag, rejects each visible
 * top-level modal dialog, then runs the handler. A signal handler only writes a byte into a socket
 * pair, and a notifier on the other end makes the call from the event loop. Once the flag is set,
 * an application-wide event filter rejects each modal dialog that is shown later.
 */
#include "platform/ui/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

namespace platform {
namespace {

// The read end [0] is watched by the notifier and the write end [1] is written by the signal
// handler; both stay -1 until the socket pair is created.
int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_ending{false};

// Once the end has begun, a modal dialog that opens is closed again from inside its own
// loop (closing it while it shows would leave its loop running with nothing on screen).
class LateDialogCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && g_ending.load()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal) {
                QPointer<QDialog> guard = dialog;
                // Queued, so done() runs once the dialog's exec loop has started; the guard skips
                // a dialog destroyed before then.
                QMetaObject::invokeMethod(
                    dialog,
                    [guard] {
                        if (guard) guard->done(QDialog::Rejected);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

void OnSignal(int) {
    // write() may be called from a signal handler; because the write end is non-blocking, a full
    // buffer drops the byte rather than blocking.
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &b, 1);
}

}  // namespace

bool SessionEnding() { return g_ending.load(); }

void ResetSessionEndForTesting() { g_ending = false; }

void EndSession(const std::function<void()>& onEnd) {
    // Set first, so a dialog opened by the loop below or by onEnd is closed by the filter.
    g_ending = true;
    static QPointer<LateDialogCloser> closer;
    if (!closer && qApp) {
        closer = new LateDialogCloser(qApp);
        qApp->installEventFilter(closer);
    }
    // Each modal dialog's own loop returns once control is back in it.
    QList<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w);
            dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            open.append(dialog);
    for (const QPointer<QDialog>& dialog : open)
        if (dialog) dialog->done(QDialog::Rejected);
    if (onEnd) onEnd();
}

void InstallSessionEndHandler(const std::function<void()>& onEnd) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [onEnd](QSessionManager&) { EndSession(onEnd); });
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [onEnd] {
        char buf[16];
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], buf, sizeof buf);
        EndSession(onEnd);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace platform
