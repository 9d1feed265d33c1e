/*
 * Keeps a window's top-left place in the profile and picks where a restored window goes:
 * RestorePosition reads the stored place, and ChoosePosition keeps it or centres the window on the
 * primary screen.
 */
#include "app/WindowPosition.h"

#include "platform/Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace app {

QRect PrimaryScreenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024x768 rectangle at the origin is used.
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect PrimaryWorkArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect VirtualDesktopRect() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    // With no screens the union stays empty, so the primary rectangle is returned.
    return all.isEmpty() ? PrimaryScreenRect() : all;
}

namespace {
QPoint Centred(QSize size, const QRect& screen) {
    // Integer halves: a 400x300 window on (0,0,1920,1080) gets (760,390); a window wider than the
    // screen gets a negative x.
    return QPoint(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
}
}  // namespace

QPoint ChoosePosition(QPoint stored, QSize size, const QRect& desktop, const QRect& primary) {
    // Only this corner is tested: stored (-500,10), size 400x300 on (0,0,1920,1080) gives corner
    // (-100,310), outside, so the window is centred.
    QPoint corner(stored.x() + size.width(), stored.y() + size.height());
    // A window flush with the desktop's right or bottom edge is still on it.
    bool inside = corner.x() >= desktop.left() && corner.x() <= desktop.left() + desktop.width() &&
                  corner.y() >= desktop.top() && corner.y() <= desktop.top() + desktop.height();
    return inside ? stored : Centred(size, primary);
}

void SavePosition(const QWidget* window, const std::string& section) {
    QPoint p = window->pos();
    platform::WriteProfileInt(section, "WndX", p.x());
    platform::WriteProfileInt(section, "WndY", p.y());
}

QPoint RestorePosition(QWidget* window, const std::string& section, int defaultX, int defaultY, bool move) {
    QSize size = window->size();
    QPoint centre = Centred(size, PrimaryScreenRect());
    // The centre uses the full screen, not the work area.
    if (defaultX == -1) defaultX = centre.x();
    if (defaultY == -1) defaultY = centre.y();
    QPoint stored(platform::GetProfileInt(section, "WndX", defaultX),
                  platform::GetProfileInt(section, "WndY", defaultY));
    QPoint place = ChoosePosition(stored, size, VirtualDesktopRect(), PrimaryScreenRect());
    if (move) window->move(place);
    return place;
}

}  // namespace app
