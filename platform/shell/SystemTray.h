#pragma once
// The notification-area icon that stands in for the board while it is hidden, the
// animated hide to the tray and the restore from it.
#include "platform/Types.h"
#include "platform/shell/TrayIcon.h"
#include "platform/shell/WindowTree.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

class CSystemTray {
public:
    static constexpr std::size_t kMaxTipLength = 63;

    // Without an icon the desktop's tray icon is used, made on first use.
    explicit CSystemTray(std::unique_ptr<TrayIcon> icon = nullptr);
    ~CSystemTray();
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    // The icon's mouse notifications are posted to `owner` as `callbackMessage` with
    // wParam = id and lParam = the mouse message (WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, ...).
    // Without an owner they go to a hidden window of the tray's own.
    bool Create(HWND owner, UINT callbackMessage, const std::string& tip, const QIcon& icon, UINT id, bool startHidden);

    // The icon's own menu for hosts that show one (StatusNotifierItem): `items` is asked each
    // time it may show; the item picked is posted to the owner as WM_COMMAND with its command.
    void SetMenu(std::function<std::vector<TrayMenuItem>()> items);

    bool ShowTrayIcon();
    bool HideTrayIcon();
    bool AddTrayIcon();
    bool DeleteTrayIcon();
    // Adds an icon whose earlier add failed, once a tray host is there.
    bool RetryPendingIcon();

    // Hides the window towards the tray. Where no tray host can take the icon the window
    // is minimised instead, so that it stays reachable.
    void HideToTray(QWidget* window);
    void RestoreFromTray(QWidget* window);

    // Where the tray is, for the hide and restore animations.
    static void GetTrayArea(WinRect& rect, const WindowTree& tree);
    static void GetTrayArea(WinRect& rect);

    const std::string& Tip() const { return tip_; }
    HWND Owner() const { return owner_; }
    bool IsEnabled() const { return enabled_; }
    bool IsHidden() const { return hidden_; }
    bool IsRemoved() const { return removed_; }
    bool IsRetryPending() const { return retryPending_; }
    TrayIcon& Icon();

private:
    class MessageWindow;
    bool Add();
    void Connect();
    void OnMouse(UINT mouseMessage);

    std::unique_ptr<TrayIcon> icon_;
    std::unique_ptr<MessageWindow> messageWindow_;
    HWND owner_ = kNoWindow;
    UINT callbackMessage_ = 0;
    UINT id_ = 0;
    QIcon iconImage_;
    std::string tip_;
    bool enabled_ = true;
    bool hidden_ = true;
    bool removed_ = true;
    bool retryPending_ = false;
};

// The tip as the tray shows it: at most 63 characters, never ending inside a UTF-8 run.
std::string CutTrayTip(const std::string& tip);

}  // namespace platform
