#pragma once
// The shell's windows as the desktop searches need them: class names, rectangles and
// children. The Linux backend answers from the session; tests build a fake tree.
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using ShellWindow = std::uint64_t;
constexpr ShellWindow kNoShellWindow = 0;

// A rectangle with Win32 arithmetic: right and bottom are one past the last pixel.
struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WinRect&, const WinRect&) = default;
};

WinRect ToWinRect(const QRect& rect);
QRect ToQRect(const WinRect& rect);

// Edges of the taskbar as the shell reports them.
enum TaskbarEdge { ABE_LEFT = 0, ABE_TOP = 1, ABE_RIGHT = 2, ABE_BOTTOM = 3 };

class WindowTree {
public:
    virtual ~WindowTree() = default;

    // First top-level window of that class, or kNoShellWindow.
    virtual ShellWindow FindTopLevel(const std::string& className) const = 0;
    // Top-level windows in z-order.
    virtual std::vector<ShellWindow> TopLevelWindows() const = 0;
    // Direct children in z-order.
    virtual std::vector<ShellWindow> Children(ShellWindow window) const = 0;
    virtual bool IsWindow(ShellWindow window) const = 0;
    virtual std::string ClassName(ShellWindow window) const = 0;
    virtual WinRect WindowRect(ShellWindow window) const = 0;

    // The taskbar's rectangle and edge; false when the shell cannot tell.
    virtual bool TaskbarPosition(WinRect& rect, int& edge) const = 0;
    virtual WinRect WorkArea() const = 0;
    // Whether the desktop is shown as a web page; nullopt when the setting cannot be read.
    virtual std::optional<bool> ActiveDesktopSetting() const = 0;

    // Every descendant, depth first: a child, then its descendants, then the next sibling.
    std::vector<ShellWindow> Descendants(ShellWindow window) const;
    // First child, or kNoShellWindow.
    ShellWindow FirstChild(ShellWindow window) const;
};

}  // namespace platform
