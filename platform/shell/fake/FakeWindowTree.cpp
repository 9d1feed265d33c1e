/*
 * Keeps a hand-built window tree in a map keyed by id, with each node naming its parent. Children
 * and top-level windows are found by scanning the map in id order.
 */
#include "platform/shell/fake/FakeWindowTree.h"

namespace platform {

ShellWindow FakeWindowTree::Add(ShellWindow parent, const std::string& className, WinRect rect) {
    // Ids start at 0x100 and only grow, so a sibling added later comes later in Children.
    ShellWindow id = next_++;
    windows_[id] = Node{parent, className, rect};
    return id;
}

void FakeWindowTree::Remove(ShellWindow window) {
    // Children are removed first, recursively, so no node is left pointing at an erased parent.
    for (ShellWindow child : Children(window)) Remove(child);
    windows_.erase(window);
}

void FakeWindowTree::SetTaskbar(WinRect rect, int edge) {
    hasTaskbar_ = true;
    taskbar_ = rect;
    edge_ = edge;
}

ShellWindow FakeWindowTree::FindTopLevel(const std::string& className) const {
    for (const auto& [id, node] : windows_)
        if (node.parent == kNoShellWindow && node.className == className) return id;
    return kNoShellWindow;
}

std::vector<ShellWindow> FakeWindowTree::Children(ShellWindow window) const {
    std::vector<ShellWindow> out;
    for (const auto& [id, node] : windows_)
        if (node.parent == window) out.push_back(id);
    return out;
}

std::string FakeWindowTree::ClassName(ShellWindow window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? std::string() : it->second.className;
}

WinRect FakeWindowTree::WindowRect(ShellWindow window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? WinRect{} : it->second.rect;
}

bool FakeWindowTree::TaskbarPosition(WinRect& rect, int& edge) const {
    if (!hasTaskbar_) return false;
    rect = taskbar_;
    edge = edge_;
    return true;
}

}  // namespace platform
