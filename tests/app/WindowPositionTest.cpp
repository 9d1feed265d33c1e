/*
 * Checks where a window is placed when it opens. ChoosePosition keeps the stored top-left only
 * when the window's bottom-right corner, the stored place plus the window size, lies on the
 * desktop; otherwise it centres the window on the primary screen. RestorePosition reads WndX and
 * WndY from the given profile section, falls back to the passed defaults, moves the widget and
 * returns the place, and SavePosition writes the widget's place back under the same keys.
 */
#include "app/WindowPosition.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <QWidget>

using app::ChoosePosition;

// Worked corners for the 517 by 407 board: 1403 + 517 = 1920 and 673 + 407 = 1080 land exactly on
// the far edges and are kept; -400 + 517 = 117 is on the desktop, while -600 + 517 = -83 is not.
TEST(WindowPosition, StoredPlaceKeptOnlyWhenTheBottomRightCornerIsOnTheDesktop) {
    const QSize board(517, 407);
    const QRect primary(0, 0, 1920, 1080);
    const QRect twoScreens(0, 0, 1920 + 1280, 1080);  // a second screen to the right
    // Centred on the 1920 by 1080 primary screen: (701, 336) after integer division.
    const QPoint centred((1920 - 517) / 2, (1080 - 407) / 2);
    struct Case {
        QPoint stored;
        QRect desktop;
        QPoint expected;
    } cases[] = {
        {{1383, 623}, primary, {1383, 623}},     // the default place
        {{1403, 673}, primary, {1403, 673}},     // flush with the bottom-right corner
        {{2200, 300}, primary, centred},         // the right screen was removed
        {{2200, 300}, twoScreens, {2200, 300}},  // on the second screen
        {{-600, 100}, primary, centred},         // corner left of the desktop
        {{-400, 100}, primary, {-400, 100}},     // partly off the left edge, corner still on it
        {{100, 900}, primary, centred},          // below the bottom
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePosition(c.stored, board, c.desktop, primary), c.expected)
            << c.stored.x() << "," << c.stored.y();
}

TEST(WindowPosition, RestoreCentresAWindowStoredOffEveryScreenAndSaveWritesBack) {
    QWidget w;
    w.resize(200, 100);
    platform::WriteProfileInt("CAmigoloDlg", "WndX", 50000);
    platform::WriteProfileInt("CAmigoloDlg", "WndY", 40000);
    QRect screen = app::PrimaryScreenRect();
    QPoint expected(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2);
    // Stored values far beyond any screen are rejected, so the 200 by 100 widget is centred on the
    // primary screen instead.
    EXPECT_EQ(app::RestorePosition(&w, "CAmigoloDlg", 10, 10, true), expected);
    EXPECT_EQ(w.pos(), expected);

    w.move(12, 34);
    app::SavePosition(&w, "CAmigoloDlg");
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "WndX", 0), 12);
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "WndY", 0), 34);
    // The saved place is on the desktop, so it comes back as stored.
    EXPECT_EQ(app::RestorePosition(&w, "CAmigoloDlg", 0, 0, false), QPoint(12, 34));
}

TEST(WindowPosition, MinusOneDefaultsCentreOnThePrimaryScreen) {
    QWidget w;
    w.resize(100, 50);
    QRect screen = app::PrimaryScreenRect();
    QPoint expected(screen.x() + (screen.width() - 100) / 2, screen.y() + (screen.height() - 50) / 2);
    // Nothing is stored under this section, so the defaults of -1 are used, and they mean centre
    // on the primary screen.
    EXPECT_EQ(app::RestorePosition(&w, "NeverWritten", -1, -1, false), expected);
}
