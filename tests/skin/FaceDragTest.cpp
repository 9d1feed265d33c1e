// Dragging a window by its face: a click never moves it, a move beyond the drag distance does.
#include "skin/FaceDrag.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

QMouseEvent Mouse(QEvent::Type type, const QWidget& w, QPoint local, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, local, w.mapToGlobal(local), button, buttons, Qt::NoModifier);
}

}  // namespace

TEST(FaceDrag, AClickOrASmallTwitchNeverMovesTheWindowAMoveBeyondTheDragDistanceDoes) {
    QWidget window(nullptr, Qt::FramelessWindowHint);  // as every skinned window
    window.setGeometry(100, 100, 150, 160);
    window.show();
    skin::FaceDrag face(&window);
    const int distance = QApplication::startDragDistance();
    const QPoint at(40, 40);

    // Press and release at once, twice (a tap, a double tap): armed, then nothing at all.
    for (int i = 0; i < 2; ++i) {
        face.Press(at);
        EXPECT_TRUE(face.Armed());
        face.Release();
        EXPECT_FALSE(face.Armed());
        auto after = Mouse(QEvent::MouseMove, window, at + QPoint(200, 100), Qt::NoButton);
        EXPECT_FALSE(face.Move(&after));
        EXPECT_EQ(window.pos(), QPoint(100, 100));
    }

    // Held, but moved less than the drag distance: still in place.
    face.Press(at);
    auto twitch = Mouse(QEvent::MouseMove, window, at + QPoint(distance - 1, 0), Qt::LeftButton);
    EXPECT_FALSE(face.Move(&twitch));
    EXPECT_EQ(window.pos(), QPoint(100, 100));

    // Beyond it: the window follows (here, with no window manager, by itself).
    auto drag = Mouse(QEvent::MouseMove, window, at + QPoint(30, 20), Qt::LeftButton);
    EXPECT_TRUE(face.Move(&drag));
    EXPECT_TRUE(face.Following());
    EXPECT_EQ(window.pos(), QPoint(130, 120));

    // A move that comes without the button (the release went elsewhere) ends it.
    auto loose = Mouse(QEvent::MouseMove, window, QPoint(90, 90), Qt::NoButton);
    EXPECT_FALSE(face.Move(&loose));
    EXPECT_FALSE(face.Following());
    EXPECT_EQ(window.pos(), QPoint(130, 120));
}
