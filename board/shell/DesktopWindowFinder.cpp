/*
 * Finds the desktop's icon view in a window tree: the list view, or the HTML view when the active
 * desktop is on. The view is searched for first below Progman, and then below the shell view. The
 * shell view is Progman's first child, or the first child of a top-level window whose class sorts
 * at or after "Worker". The shell view is cached process-wide, keyed by the tree it came from.
 * Refresh returns 0 when a view is found, -2 when there is no shell view and -3 when there is no
 * view.
 */
#include "board/shell/DesktopWindowFinder.h"

#include "platform/shell/ShellServices.h"

#include <mutex>

namespace board {
namespace {

// The tree pointer keys the entry, so a finder on another tree never reuses it.
struct ShellViewCache {
    const platform::WindowTree* tree = nullptr;
    platform::ShellWindow view = platform::kNoShellWindow;
    bool fromProgman = false;
};

// Shared by every finder in the process; read and written only under this mutex.
std::mutex g_cacheMutex;
ShellViewCache g_cache;

// Class names are compared as the shell hands them out: at most 127 characters.
std::string ShortClassName(const platform::WindowTree& tree, platform::ShellWindow window) {
    std::string name = tree.ClassName(window);
    if (name.size() > 127) name.resize(127);
    return name;
}

}  // namespace

DesktopWindowFinder::DesktopWindowFinder(std::shared_ptr<platform::WindowTree> tree)
    : tree_(tree ? std::move(tree) : platform::ShellWindowTree()) {}

void DesktopWindowFinder::ForgetShellView() {
    std::lock_guard lock(g_cacheMutex);
    g_cache = ShellViewCache{};
}

// An unknown setting counts as not active.
bool DesktopWindowFinder::IsActiveDesktop() const { return tree_->ActiveDesktopSetting().value_or(false); }

platform::ShellWindow DesktopWindowFinder::FindShellView() {
    const platform::WindowTree& tree = *tree_;
    {
        std::lock_guard lock(g_cacheMutex);
        // Only a shell view found under Progman is reused, and only while it is still a window;
        // one found under another top-level window is searched for again on each call.
        if (g_cache.tree == &tree && g_cache.fromProgman && tree.IsWindow(g_cache.view)) return g_cache.view;
    }
    const platform::ShellWindow progman = tree.FindTopLevel("Progman");
    if (progman != platform::kNoShellWindow) {
        const platform::ShellWindow first = tree.FirstChild(progman);
        if (first != platform::kNoShellWindow && ShortClassName(tree, first) == "SHELLDLL_DefView") {
            std::lock_guard lock(g_cacheMutex);
            g_cache = ShellViewCache{&tree, first, true};
            return first;
        }
    }
    for (platform::ShellWindow top : tree.TopLevelWindows()) {
        // A lexical compare: "Progman" sorts before "Worker" and is skipped, while "WorkerW"
        // passes.
        if (ShortClassName(tree, top).compare("Worker") < 0) continue;
        const platform::ShellWindow first = tree.FirstChild(top);
        if (first != platform::kNoShellWindow && ShortClassName(tree, first) == "SHELLDLL_DefView") {
            std::lock_guard lock(g_cacheMutex);
            g_cache = ShellViewCache{&tree, first, false};
            return first;
        }
    }
    // This fallback, Progman or no window at all, is rejected by FindDesktopView unless its class
    // is SHELLDLL_DefView.
    return progman;
}

platform::ShellWindow DesktopWindowFinder::SearchBelow(platform::ShellWindow root, const std::string& className) const {
    if (root == platform::kNoShellWindow) return platform::kNoShellWindow;
    for (platform::ShellWindow window : tree_->Descendants(root))
        if (ShortClassName(*tree_, window) == className) return window;
    return platform::kNoShellWindow;
}

int DesktopWindowFinder::FindDesktopView(bool activeDesktop) {
    const std::string target = activeDesktop ? "Internet Explorer_Server" : "SysListView32";
    if (platform::ShellWindow view = SearchBelow(tree_->FindTopLevel("Progman"), target)) {
        desktopView_ = view;
        underWorker_ = false;
        return 0;
    }
    const platform::ShellWindow shellView = FindShellView();
    if (shellView == platform::kNoShellWindow || ShortClassName(*tree_, shellView) != "SHELLDLL_DefView") return -2;
    if (platform::ShellWindow view = SearchBelow(shellView, target)) {
        desktopView_ = view;
        underWorker_ = true;
        return 0;
    }
    return -3;
}

int DesktopWindowFinder::Refresh() {
    underWorker_ = false;
    activeDesktop_ = IsActiveDesktop();
    int result = FindDesktopView(activeDesktop_);
    // When the view for the current setting is missing, the other kind is tried; activeDesktop_
    // still records the setting itself.
    if (result == -3) result = FindDesktopView(!activeDesktop_);
    return result;
}

}  // namespace board
