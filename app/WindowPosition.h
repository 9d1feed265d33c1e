#pragma once
// Window places kept in the profile under a section: "WndX" and "WndY".
#include <QPoint>
#include <QRect>
#include <string>

class QWidget;

namespace app {

void SavePosition(const QWidget* window, const std::string& section);

// A default of -1 stands for "centred on the primary screen". When the window's
// bottom-right corner at the stored place is not inside the virtual desktop (the bounding
// rectangle of all screens), the window is centred on the primary screen instead.
// Returns the place; with `move` the window is moved there, keeping size and z-order.
QPoint RestorePosition(QWidget* window, const std::string& section, int defaultX, int defaultY, bool move);

// The pure rule, for any desktop: stored place, window size, virtual desktop, primary screen.
QPoint ChoosePosition(QPoint stored, QSize windowSize, const QRect& virtualDesktop, const QRect& primaryScreen);

// Bounding rectangle of all screens, and the primary screen's rectangle and work area.
QRect VirtualDesktopRect();
QRect PrimaryScreenRect();
QRect PrimaryWorkArea();

}  // namespace app
