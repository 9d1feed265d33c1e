#pragma once
// Finds the desktop's own windows, on which the note windows are placed.
#include "platform/shell/WindowTree.h"

#include <memory>

namespace board {

class DesktopWindowFinder {
public:
    // Without a tree the desktop's window tree is used.
    explicit DesktopWindowFinder(std::shared_ptr<platform::WindowTree> tree = nullptr);

    // Whether the desktop is shown as a web page; false when the setting cannot be read.
    bool IsActiveDesktop() const;
    platform::ShellWindow FindShellView();
    // 0 found, -2 the shell view is missing, -3 no desktop view found.
    int FindDesktopView(bool activeDesktop);
    // FindDesktopView with the desktop's setting, then with the other one.
    int Refresh();

    platform::ShellWindow DesktopView() const { return desktopView_; }
    bool UnderWorker() const { return underWorker_; }
    bool ActiveDesktop() const { return activeDesktop_; }

    // The shell view found below "Progman" is kept for the whole process; tests forget it.
    static void ForgetShellView();

private:
    platform::ShellWindow SearchBelow(platform::ShellWindow root, const std::string& className) const;

    std::shared_ptr<platform::WindowTree> tree_;
    bool activeDesktop_ = false;
    platform::ShellWindow desktopView_ = platform::kNoShellWindow;
    bool underWorker_ = false;
};

}  // namespace board
