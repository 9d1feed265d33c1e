#pragma once
// A window tree built by hand, for tests of the desktop searches.
#include "platform/shell/WindowTree.h"

#include <map>

namespace platform {

class FakeWindowTree : public WindowTree {
public:
    // Adds a window below `parent` (kNoShellWindow: a top-level window) after its siblings.
    ShellWindow Add(ShellWindow parent, const std::string& className, WinRect rect = {});
    void Remove(ShellWindow window);
    void Rename(ShellWindow window, const std::string& className) { windows_.at(window).className = className; }
    void SetTaskbar(WinRect rect, int edge);
    void SetWorkArea(WinRect rect) { workArea_ = rect; }
    void SetActiveDesktopSetting(std::optional<bool> on) { activeDesktop_ = on; }

    ShellWindow FindTopLevel(const std::string& className) const override;
    std::vector<ShellWindow> TopLevelWindows() const override { return Children(kNoShellWindow); }
    std::vector<ShellWindow> Children(ShellWindow window) const override;
    bool IsWindow(ShellWindow window) const override { return windows_.contains(window); }
    std::string ClassName(ShellWindow window) const override;
    WinRect WindowRect(ShellWindow window) const override;
    bool TaskbarPosition(WinRect& rect, int& edge) const override;
    WinRect WorkArea() const override { return workArea_; }
    std::optional<bool> ActiveDesktopSetting() const override { return activeDesktop_; }

private:
    struct Node {
        ShellWindow parent;
        std::string className;
        WinRect rect;
    };
    std::map<ShellWindow, Node> windows_;  // ids grow, so map order is creation order
    ShellWindow next_ = 0x100;
    bool hasTaskbar_ = false;
    WinRect taskbar_;
    int edge_ = ABE_BOTTOM;
    WinRect workArea_{0, 0, 1024, 738};
    std::optional<bool> activeDesktop_ = false;
};

}  // namespace platform
