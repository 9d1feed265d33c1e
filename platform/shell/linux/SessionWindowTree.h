#pragma once
// The desktop's shell windows as the session shows them. There is no window of another
// process to look into, so the tree is built from what the session tells: the desktop
// always exists (the note windows stay below other windows by themselves), and the
// notification area is where the tray icon sits, when a tray host reports it.
#include "platform/shell/WindowTree.h"

#include <QRect>
#include <functional>

namespace platform {

class SessionWindowTree : public WindowTree {
public:
    // `trayIconGeometry` gives the tray icon's screen rectangle, empty when unknown.
    explicit SessionWindowTree(std::function<QRect()> trayIconGeometry = nullptr);

    ShellWindow FindTopLevel(const std::string& className) const override;
    std::vector<ShellWindow> TopLevelWindows() const override;
    std::vector<ShellWindow> Children(ShellWindow window) const override;
    bool IsWindow(ShellWindow window) const override;
    std::string ClassName(ShellWindow window) const override;
    WinRect WindowRect(ShellWindow window) const override;
    bool TaskbarPosition(WinRect& rect, int& edge) const override;
    WinRect WorkArea() const override;
    std::optional<bool> ActiveDesktopSetting() const override { return false; }

    // The fixed ids of the windows this tree reports.
    enum : ShellWindow { kDesktop = 1, kShellView = 2, kDesktopList = 3, kTaskbar = 4, kTrayArea = 5 };

private:
    QRect TrayGeometry() const;
    std::function<QRect()> trayIconGeometry_;
};

}  // namespace platform
