#pragma once
// The window base standing in for MFC's CWnd message plumbing: numeric messages sent
// (a synchronous call) or posted (queued, safe from any thread), WM_COMMAND dispatch by
// identifier with a typed payload, and timers keyed by numeric ids, plain or with a procedure.
#include "platform/Types.h"
#include "platform/ui/CommandPayload.h"

#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QObject;
class QWidget;

namespace platform {

class MessageTarget {
public:
    using TimerProc = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

    // `self` is the widget this target belongs to; it parents the helper object.
    explicit MessageTarget(QWidget* self);
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    HWND GetSafeHwnd() const { return hwnd_; }
    // The object that receives this window's posted messages and timers.
    QObject* MessageHost() const { return host_.get(); }
    QWidget* TargetWidget() const { return self_; }

    // On the window's thread a direct call; from another thread it waits for the answer.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; safe from any thread.
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // WM_COMMAND `id` with a payload, sent or posted as above.
    LRESULT SendCommand(UINT id, CommandPayload payload = {});
    bool PostCommand(UINT id, CommandPayload payload = {});
    template <class T>
    LRESULT SendCommand(TypedCommand<T> command, std::type_identity_t<T> value) {
        return SendCommand(command.id, CommandPayload(command, std::move(value)));
    }
    template <class T>
    bool PostCommand(TypedCommand<T> command, std::type_identity_t<T> value) {
        return PostCommand(command.id, CommandPayload(command, std::move(value)));
    }

    // Starts or restarts timer `id`. With a procedure, the procedure runs instead of OnTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TimerProc proc = nullptr);
    bool KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const;
    // Elapse of a running timer, or -1.
    int TimerElapse(UINT_PTR id) const;

    // Runs a message through the handlers, as the system does for a dispatched message.
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) { return WindowProc(msg, wParam, lParam); }
    // The same with a command's payload: a WM_COMMAND that carries one goes to OnCommand with it.
    LRESULT Deliver(UINT msg, WPARAM wParam, LPARAM lParam, const CommandPayload& payload);

protected:
    // WM_COMMAND goes to OnCommand(LOWORD(wParam)) with an empty payload, WM_TIMER to
    // OnTimer; everything else to OnMessage.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual bool OnCommand(UINT id, const CommandPayload& payload);
    virtual void OnTimer(UINT_PTR id);
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    class Host;
    friend class Host;
    struct Timer {
        int qtId;
        UINT elapse;
        TimerProc proc;
    };
    void FireTimer(int qtTimerId);

    QWidget* self_;
    // Owned here, not by the widget: it outlives the widget's own parts whatever the order of
    // the bases, and goes (with its posted messages and timers) when the target does.
    std::unique_ptr<QObject> host_;
    HWND hwnd_;
    std::map<UINT_PTR, Timer> timers_;
};

// Handle-based forms; thread-safe. A handle whose window is gone does nothing and gives 0.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostCommand(HWND hwnd, UINT id, CommandPayload payload = {});
LRESULT SendCommand(HWND hwnd, UINT id, CommandPayload payload = {});
bool IsWindow(HWND hwnd);
// The target behind a handle; only for use on the user-interface thread.
MessageTarget* FromHandle(HWND hwnd);

}  // namespace platform
