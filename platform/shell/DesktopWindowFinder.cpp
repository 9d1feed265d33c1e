/*
 * Locates the desktop's icon view in a window tree. It searches below the "Progman" window first,
 * then below the shell view, which sits either as Progman's first child or as the first child of
 * another top-level window. The shell view found is cached in one process-wide record, guarded by
 * a mutex and tied to the tree's address. That record is reused only when it came from Progman and
 * its window still exists. Refresh reads the active-desktop setting and tries both view classes in
 * turn.
 */
#include "platform/shell/DesktopWindowFinder.h"

#include "platform/shell/ShellServices.h"

#include <mutex>

namespace platform {
namespace {

struct ShellViewCache {
    const WindowTree* tree = nullptr;
    ShellWindow view = kNoShellWindow;
    bool fromProgman = false;
};

std::mutex g_cacheMutex;
ShellViewCache g_cache;

// Class names are compared as the shell hands them out: at most 127 characters.
std::string ShortClassName(const WindowTree& tree, ShellWindow window) {
    std::string name = tree.ClassName(window);
    if (name.size() > 127) name.resize(127);
    return name;
}

}  // namespace

DesktopWindowFinder::DesktopWindowFinder(std::shared_ptr<WindowTree> tree)
    : tree_(tree ? std::move(tree) : ShellWindowTree()) {}

void DesktopWindowFinder::ForgetShellView() {
    std::lock_guard lock(g_cacheMutex);
    g_cache = ShellViewCache{};
}

bool DesktopWindowFinder::IsActiveDesktop() const { return tree_->ActiveDesktopSetting().value_or(false); }

ShellWindow DesktopWindowFinder::FindShellView() {
    const WindowTree& tree = *tree_;
    {
        std::lock_guard lock(g_cacheMutex);
        // The lock covers only the cache; the tree lookups below run without it.
        if (g_cache.tree == &tree && g_cache.fromProgman && tree.IsWindow(g_cache.view)) return g_cache.view;
    }
    const ShellWindow progman = tree.FindTopLevel("Progman");
    if (progman != kNoShellWindow) {
        const ShellWindow first = tree.FirstChild(progman);
        if (first != kNoShellWindow && ShortClassName(tree, first) == "SHELLDLL_DefView") {
            std::lock_guard lock(g_cacheMutex);
            g_cache = ShellViewCache{&tree, first, true};
            return first;
        }
    }
    for (ShellWindow top : tree.TopLevelWindows()) {
        if (ShortClassName(tree, top).compare("Worker") < 0) continue;
        const ShellWindow first = tree.FirstChild(top);
        if (first != kNoShellWindow && ShortClassName(tree, first) == "SHELLDLL_DefView") {
            std::lock_guard lock(g_cacheMutex);
            g_cache = ShellViewCache{&tree, first, false};
            return first;
        }
    }
    // When no shell view is found, this returns Progman itself or kNoShellWindow;
    // FindDesktopView's class check then turns either into -2.
    return progman;
}

ShellWindow DesktopWindowFinder::SearchBelow(ShellWindow root, const std::string& className) const {
    if (root == kNoShellWindow) return kNoShellWindow;
    for (ShellWindow window : tree_->Descendants(root))
        if (ShortClassName(*tree_, window) == className) return window;
    return kNoShellWindow;
}

int DesktopWindowFinder::FindDesktopView(bool activeDesktop) {
    const std::string target = activeDesktop ? "Internet Explorer_Server" : "SysListView32";
    if (ShellWindow view = SearchBelow(tree_->FindTopLevel("Progman"), target)) {
        desktopView_ = view;
        underWorker_ = false;
        return 0;
    }
    // On -2 or -3, desktopView_ keeps its earlier value.
    const ShellWindow shellView = FindShellView();
    if (shellView == kNoShellWindow || ShortClassName(*tree_, shellView) != "SHELLDLL_DefView") return -2;
    if (ShellWindow view = SearchBelow(shellView, target)) {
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
    // Only -3 leads to the retry with the other class; -2 is returned without a second try.
    if (result == -3) result = FindDesktopView(!activeDesktop_);
    return result;
}

}  // namespace platform
