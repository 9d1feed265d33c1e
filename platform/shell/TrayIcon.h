#pragma once
// One notification-area icon, as the shell's notify-icon calls see it: add, delete and
// mouse notifications in the Win32 message numbers.
#include "platform/Types.h"

#include <QIcon>
#include <QRect>
#include <functional>
#include <string>

namespace platform {

class TrayIcon {
public:
    // The mouse message of a notification: WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN.
    using MouseHandler = std::function<void(UINT mouseMessage)>;

    virtual ~TrayIcon() = default;

    // False when no tray host takes the icon.
    virtual bool Add(const QIcon& icon, const std::string& tip) = 0;
    virtual bool Delete() = 0;
    virtual bool IsShown() const = 0;
    // Whether a tray host is there to take an icon now.
    virtual bool HostAvailable() const = 0;
    // The icon's screen rectangle; empty when unknown.
    virtual QRect Geometry() const = 0;

    void SetMouseHandler(MouseHandler handler) { mouseHandler_ = std::move(handler); }
    // Called when a tray host appears after the icon could not be added.
    void SetHostAppearedHandler(std::function<void()> handler) { hostAppeared_ = std::move(handler); }

protected:
    void NotifyMouse(UINT mouseMessage) {
        if (mouseHandler_) mouseHandler_(mouseMessage);
    }
    void NotifyHostAppeared() {
        if (hostAppeared_) hostAppeared_();
    }

private:
    MouseHandler mouseHandler_;
    std::function<void()> hostAppeared_;
};

}  // namespace platform
