/*
 * Converts between Win32-style and Qt rectangles, and builds the tree walks on top of the
 * backend's Children.
 */
#include "platform/shell/WindowTree.h"

namespace platform {

// QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}, since right and bottom are one past the last
// pixel.
WinRect ToWinRect(const QRect& r) { return WinRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
QRect ToQRect(const WinRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

std::vector<ShellWindow> WindowTree::Descendants(ShellWindow window) const {
    std::vector<ShellWindow> out;
    for (ShellWindow child : Children(window)) {
        out.push_back(child);
        std::vector<ShellWindow> below = Descendants(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

ShellWindow WindowTree::FirstChild(ShellWindow window) const {
    std::vector<ShellWindow> children = Children(window);
    return children.empty() ? kNoShellWindow : children.front();
}

}  // namespace platform
