#pragma once
// Windows that lie on the desktop like the things on it: below every application window,
// on every workspace, without an entry in the taskbar, the pager or the window switcher.
class QWidget;

namespace platform {

// The window flags and, under X11, the window-manager hints of a desktop item. Call it
// while the window is hidden; it takes effect when the window is shown.
void MakeDesktopItem(QWidget* window);
// Lifts a hidden desktop item above every window (a reminder that wants to be seen); it
// keeps out of the taskbar and stays on every workspace.
void MakeAlertItem(QWidget* window);
// For a window on screen: asks the window manager again to keep it out of the taskbar and
// the pager and on every workspace (changing a shown window's flags may lose that).
void KeepOutOfTaskbar(QWidget* window);

}  // namespace platform
