#pragma once
// Finds the desktop's own windows, on which the note windows are placed.
#include "platform/shell/WindowTree.h"

#include <memory>

namespace platform {

class DesktopWindowFinder {
public:
    // Without a tree the desktop's window tree is used.
    explicit DesktopWindowFinder(std::shared_ptr<WindowTree> tree = nullptr);

    // Whether the desktop is shown as a web page; false when the setting cannot be read.
    bool IsActiveDesktop() const;
    ShellWindow FindShellView();
    // 0 found, -2 the shell view is missing, -3 no desktop view found.
    int FindDesktopView(bool activeDesktop);
    // FindDesktopView with the desktop's setting, then with the other one.
    int Refresh();

    ShellWindow DesktopView() const { return desktopView_; }
    bool UnderWorker() const { return underWorker_; }
    bool ActiveDesktop() const { return activeDesktop_; }

    // The shell view found below "Progman" is kept for the whole process; tests forget it.
    static void ForgetShellView();

private:
    ShellWindow SearchBelow(ShellWindow root, const std::string& className) const;

    std::shared_ptr<WindowTree> tree_;
    bool activeDesktop_ = false;
    ShellWindow desktopView_ = kNoShellWindow;
    bool underWorker_ = false;
};

}  // namespace platform
