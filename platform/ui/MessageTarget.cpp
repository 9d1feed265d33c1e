/*
 * Gives widgets window-style handles, message queues and timers on top of Qt events. Each
 * MessageTarget registers a new handle in a global map guarded by a mutex; posting and sending
 * look the handle up there and hand a MessageEvent to the target's Host object, whose event
 * handler calls Deliver on that object's thread. A send from another thread blocks on a promise
 * until the message is answered, or until its event is destroyed undelivered, which answers 0.
 * Timers are Qt timers on the Host, mapped back to the caller's timer ids.
 */
#include "platform/ui/MessageTarget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

std::mutex g_registryMutex;
std::unordered_map<HWND, MessageTarget*> g_registry;
// Handles count up from this start, one per target, so the next target does not get a destroyed
// target's handle.
std::atomic<HWND> g_nextHandle{0x10000};

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Milliseconds since the first call, passed to timer procedures.
DWORD TickCount() {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<DWORD>(started.elapsed());
}

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT m, WPARAM w, LPARAM l, CommandPayload p = {},
                 std::shared_ptr<std::promise<LRESULT>> reply = nullptr)
        : QEvent(kMessageEventType), msg(m), wParam(w), lParam(l), payload(std::move(p)), reply_(std::move(reply)) {}
    ~MessageEvent() override {
        // A message that never reached its window still answers its waiting sender.
        if (reply_ && !answered_) reply_->set_value(0);
    }
    void Answer(LRESULT r) {
        if (reply_) reply_->set_value(r);
        answered_ = true;
    }
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CommandPayload payload;

private:
    std::shared_ptr<std::promise<LRESULT>> reply_;
    bool answered_ = false;
};

}  // namespace

class MessageTarget::Host : public QObject {
public:
    explicit Host(MessageTarget* owner) : owner_(owner) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() == kMessageEventType) {
            auto* m = static_cast<MessageEvent*>(e);
            m->Answer(owner_->Deliver(m->msg, m->wParam, m->lParam, m->payload));
            return true;
        }
        return QObject::event(e);
    }
    void timerEvent(QTimerEvent* e) override { owner_->FireTimer(e->timerId()); }

private:
    MessageTarget* owner_;
};

// The host exists before the target is registered, so a lookup never finds a target without one.
MessageTarget::MessageTarget(QWidget* self) : self_(self), hwnd_(g_nextHandle.fetch_add(1)) {
    host_ = std::make_unique<Host>(this);
    std::lock_guard lock(g_registryMutex);
    g_registry[hwnd_] = this;
}

MessageTarget::~MessageTarget() {
    {
        std::lock_guard lock(g_registryMutex);
        // Unregistering first stops new posts; deleting the host then destroys the queued events,
        // each answering a waiting sender with 0.
        g_registry.erase(hwnd_);
    }
    // Deleting the host drops its pending posted messages and timers.
    host_.reset();
}

LRESULT MessageTarget::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::SendMessage(hwnd_, msg, wParam, lParam);
}

bool MessageTarget::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::PostMessage(hwnd_, msg, wParam, lParam);
}

LRESULT MessageTarget::SendCommand(UINT id, CommandPayload payload) {
    return platform::SendCommand(hwnd_, id, std::move(payload));
}

bool MessageTarget::PostCommand(UINT id, CommandPayload payload) {
    return platform::PostCommand(hwnd_, id, std::move(payload));
}

UINT_PTR MessageTarget::SetTimer(UINT_PTR id, UINT elapseMs, TimerProc proc) {
    if (!host_) return 0;
    // An existing timer with this id is replaced, which acts as a reset.
    KillTimer(id);
    int qtId = host_->startTimer(static_cast<int>(elapseMs), Qt::PreciseTimer);
    // Qt returns 0 when it cannot start a timer.
    if (qtId == 0) return 0;
    timers_[id] = Timer{qtId, elapseMs, std::move(proc)};
    return id;
}

bool MessageTarget::KillTimer(UINT_PTR id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    if (host_) host_->killTimer(it->second.qtId);
    timers_.erase(it);
    return true;
}

bool MessageTarget::HasTimer(UINT_PTR id) const { return timers_.contains(id); }

int MessageTarget::TimerElapse(UINT_PTR id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? -1 : static_cast<int>(it->second.elapse);
}

void MessageTarget::FireTimer(int qtTimerId) {
    for (auto& [id, timer] : timers_) {
        if (timer.qtId != qtTimerId) continue;
        UINT_PTR timerId = id;
        if (timer.proc) {
            TimerProc proc = timer.proc;  // the procedure may kill or reset its own timer
            proc(hwnd_, WM_TIMER, timerId, TickCount());
        } else {
            WindowProc(WM_TIMER, timerId, 0);
        }
        // The map may have changed during the call, so the loop ends after the one match.
        return;
    }
}

LRESULT MessageTarget::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Only the low word of wParam is the command id; a WM_COMMAND arriving here carries no
        // payload.
        case WM_COMMAND: return OnCommand(LOWORD(wParam), CommandPayload{}) ? 1 : 0;
        case WM_TIMER: OnTimer(wParam); return 0;
        default: return OnMessage(msg, wParam, lParam);
    }
}

LRESULT MessageTarget::Deliver(UINT msg, WPARAM wParam, LPARAM lParam, const CommandPayload& payload) {
    // A command with a payload skips WindowProc, so overrides of WindowProc see only commands
    // without a payload.
    if (msg == WM_COMMAND && !payload.Empty()) return OnCommand(LOWORD(wParam), payload) ? 1 : 0;
    return WindowProc(msg, wParam, lParam);
}

bool MessageTarget::OnCommand(UINT, const CommandPayload&) { return false; }
void MessageTarget::OnTimer(UINT_PTR) {}
LRESULT MessageTarget::OnMessage(UINT, WPARAM, LPARAM) { return 0; }

namespace {

bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, CommandPayload payload) {
    std::lock_guard lock(g_registryMutex);
    auto it = g_registry.find(hwnd);
    // An unknown handle fails; holding the lock keeps the target registered while the event is
    // posted.
    if (it == g_registry.end() || !it->second->MessageHost()) return false;
    QCoreApplication::postEvent(it->second->MessageHost(), new MessageEvent(msg, wParam, lParam, std::move(payload)));
    return true;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, CommandPayload payload) {
    std::future<LRESULT> answer;
    {
        std::unique_lock lock(g_registryMutex);
        auto it = g_registry.find(hwnd);
        if (it == g_registry.end() || !it->second->MessageHost()) return 0;
        MessageTarget* target = it->second;
        if (target->MessageHost()->thread() == QThread::currentThread()) {
            lock.unlock();
            // On the target's own thread the call is direct, with the lock released so the handler
            // may post or send in turn; waiting for a queued event there would never end.
            return target->Deliver(msg, wParam, lParam, payload);
        }
        auto reply = std::make_shared<std::promise<LRESULT>>();
        answer = reply->get_future();
        QCoreApplication::postEvent(target->MessageHost(),
                                    new MessageEvent(msg, wParam, lParam, std::move(payload), reply));
    }
    // Waits outside the lock, so the target's thread can post and send while it handles the
    // message.
    return answer.get();
}

}  // namespace

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return Post(hwnd, msg, wParam, lParam, {}); }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return Send(hwnd, msg, wParam, lParam, {}); }

bool PostCommand(HWND hwnd, UINT id, CommandPayload payload) {
    return Post(hwnd, WM_COMMAND, id, 0, std::move(payload));
}

LRESULT SendCommand(HWND hwnd, UINT id, CommandPayload payload) {
    return Send(hwnd, WM_COMMAND, id, 0, std::move(payload));
}

bool IsWindow(HWND hwnd) {
    std::lock_guard lock(g_registryMutex);
    return g_registry.contains(hwnd);
}

MessageTarget* FromHandle(HWND hwnd) {
    std::lock_guard lock(g_registryMutex);
    auto it = g_registry.find(hwnd);
    // The pointer is returned after the lock is released; it is valid only while that target
    // exists.
    return it == g_registry.end() ? nullptr : it->second;
}

}  // namespace platform
