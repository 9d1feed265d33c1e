#pragma once
// One notification-area icon, as the shell's notify-icon calls see it: add, delete and
// mouse notifications in the Win32 message numbers.
#include "platform/Types.h"

#include <QIcon>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One entry of the icon's own menu, which a StatusNotifierItem host shows on a right click.
struct TrayMenuItem {
    bool separator = false;
    std::string text;  // core text, "&" before the mnemonic
    UINT command = 0;
    bool checkable = false;
    bool checked = false;
};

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
    // The icon's own menu for hosts that show one themselves (StatusNotifierItem): `items`
    // is asked each time the menu may be shown, `chosen` gets the command of the item picked.
    // A host that reports the right click instead (XEmbed) keeps getting WM_RBUTTONDOWN.
    virtual void SetMenu(std::function<std::vector<TrayMenuItem>()> items, std::function<void(UINT command)> chosen) {
        menuItems_ = std::move(items);
        menuChosen_ = std::move(chosen);
    }
    // Called when a tray host appears after the icon could not be added.
    void SetHostAppearedHandler(std::function<void()> handler) { hostAppeared_ = std::move(handler); }

protected:
    void NotifyMouse(UINT mouseMessage) {
        if (mouseHandler_) mouseHandler_(mouseMessage);
    }
    void NotifyHostAppeared() {
        if (hostAppeared_) hostAppeared_();
    }
    std::vector<TrayMenuItem> MenuItems() const { return menuItems_ ? menuItems_() : std::vector<TrayMenuItem>(); }
    void NotifyMenuChosen(UINT command) {
        if (menuChosen_) menuChosen_(command);
    }

private:
    MouseHandler mouseHandler_;
    std::function<void()> hostAppeared_;
    std::function<std::vector<TrayMenuItem>()> menuItems_;
    std::function<void(UINT)> menuChosen_;
};

}  // namespace platform
