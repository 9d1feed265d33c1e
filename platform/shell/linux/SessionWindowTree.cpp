/*
 * Reports a small fixed tree of shell windows: the desktop with its shell view and list and, while
 * the tray icon has a geometry, a taskbar with a tray area. Every query rereads the tray geometry,
 * so the taskbar appears and disappears with the icon. Rectangles come from the primary screen for
 * the desktop windows and from the tray icon for the taskbar windows.
 */
#include "platform/shell/linux/SessionWindowTree.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

SessionWindowTree::SessionWindowTree(std::function<QRect()> trayIconGeometry)
    : trayIconGeometry_(std::move(trayIconGeometry)) {}

QRect SessionWindowTree::TrayGeometry() const { return trayIconGeometry_ ? trayIconGeometry_() : QRect(); }

ShellWindow SessionWindowTree::FindTopLevel(const std::string& className) const {
    if (className == "Progman") return kDesktop;
    // Only these two class names resolve; every other name, including the child classes, gives no
    // window.
    if (className == "Shell_TrayWnd" && !TrayGeometry().isEmpty()) return kTaskbar;
    return kNoShellWindow;
}

std::vector<ShellWindow> SessionWindowTree::TopLevelWindows() const {
    if (TrayGeometry().isEmpty()) return {kDesktop};
    return {kTaskbar, kDesktop};
}

std::vector<ShellWindow> SessionWindowTree::Children(ShellWindow window) const {
    switch (window) {
        case kDesktop: return {kShellView};
        case kShellView: return {kDesktopList};
        case kTaskbar:
            return TrayGeometry().isEmpty() ? std::vector<ShellWindow>{} : std::vector<ShellWindow>{kTrayArea};
        default: return {};
    }
}

bool SessionWindowTree::IsWindow(ShellWindow window) const {
    if (window == kTaskbar || window == kTrayArea) return !TrayGeometry().isEmpty();
    // Ids 1 to 3 always exist; any id outside 1 to 5 never does.
    return window >= kDesktop && window <= kDesktopList;
}

std::string SessionWindowTree::ClassName(ShellWindow window) const {
    switch (window) {
        case kDesktop: return "Progman";
        case kShellView: return "SHELLDLL_DefView";
        case kDesktopList: return "SysListView32";
        case kTaskbar: return "Shell_TrayWnd";
        case kTrayArea: return "TrayNotifyWnd";
        default: return {};
    }
}

WinRect SessionWindowTree::WindowRect(ShellWindow window) const {
    switch (window) {
        case kDesktop:
        case kShellView:
        case kDesktopList: {
            QScreen* screen = QGuiApplication::primaryScreen();
            return screen ? ToWinRect(screen->geometry()) : WinRect{};
        }
        case kTaskbar:
        case kTrayArea: return ToWinRect(TrayGeometry());
        default: return {};
    }
}

// The outputs are left untouched.
bool SessionWindowTree::TaskbarPosition(WinRect&, int&) const {
    // Panels do not publish their place; the work area stands in.
    return false;
}

WinRect SessionWindowTree::WorkArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 1024 by 768 area is reported.
    return screen ? ToWinRect(screen->availableGeometry()) : WinRect{0, 0, 1024, 768};
}

}  // namespace platform
