// The real program on a real X display against the development content server.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TrayHost.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <cstdlib>
#include <functional>

namespace {

using testenv::ChooseFromMenu;
using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowGeometry;
using testenv::WindowVisible;

int WhitePixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > 225 && c.green() > 225 && c.blue() > 225) ++n;
        }
    return n;
}

}  // namespace

TEST(BoardEndToEnd, BoardAppearsShapedFetchesTheFeedsAndShowsASign) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::ContentServerProcess server;
    ASSERT_EQ(server.Address().rfind("http://127.0.0.1:", 0), 0u) << server.Address();

    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "strContentServer", server.Address());
    QProcess board;
    inst.Start(board, inst.Environment("de_DE.UTF-8", ""));

    // The feeds arrive and are kept: the horoscope's data file and the news cache.
    EXPECT_TRUE(testenv::WaitForFile(inst.ProgramFolder() + "LumoDeskly_Weather", 20));
    EXPECT_TRUE(testenv::WaitForFile(inst.CacheFolder() + "LumoDeskly_ticker.txt", 20));

    QString id = RunTool("xdotool", {"search", "--sync", "--name", "^Lumo Deskly 1.0$"}).split('\n').first().trimmed();
    ASSERT_FALSE(id.isEmpty());
    QString geometry = RunTool("xdotool", {"getwindowgeometry", "--shell", id});
    auto value = [&](const char* key) {
        QRegularExpression re(QString("%1=(-?\\d+)").arg(key));
        return re.match(geometry).captured(1).toInt();
    };
    const int x = value("X"), y = value("Y");
    EXPECT_EQ(value("WIDTH"), 517);
    EXPECT_EQ(value("HEIGHT"), 407);

    const QRect face(x, y, 517, 407);
    // Home: the horoscope entry; then the wheel's first sign. Each click changes the page.
    ASSERT_FALSE(testenv::ClickAndWaitForChange({x + 300, y + 170}, face).isNull());
    QImage shot = testenv::ClickAndWaitForChange({x + 293, y + 164}, face);
    ASSERT_FALSE(shot.isNull());

    // The region cuts the corner: the desktop shows there, the board's face just inside.
    EXPECT_EQ(shot.pixelColor(x + 1, y + 1), shot.pixelColor(2, 2));
    EXPECT_NE(shot.pixelColor(x + 258, y + 200), shot.pixelColor(2, 2));

    // The sign's text is drawn in white over the page's dark panel.
    QImage page;
    ASSERT_TRUE(page.load(":/res/RCDATA/162.de") || page.load(QString(DESKLY_RESOURCE_DIR) + "/RCDATA/162.de.jpg"));
    QRect text(156, 189, 431 - 156, 300 - 189);
    int baseline = WhitePixels(page, text);
    int drawn = WhitePixels(shot, text.translated(x, y));
    EXPECT_GT(drawn, baseline + 400) << "baseline " << baseline;

    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    EXPECT_EQ(board.exitCode(), 0);
    EXPECT_EQ(inst.LaunchCount(), 1);
}

TEST(BoardEndToEnd, MenuMinimisesToTheTrayAndExitStoresThePlace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    // A tray host on the display, as a desktop panel would have.
    QProcess trayer;
    trayer.start("trayer",
                 {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "60", "--height", "24"});
    ASSERT_TRUE(trayer.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([] {
        return !RunTool("xdotool", {"search", "--onlyvisible", "--class", "trayer"}).trimmed().isEmpty();
    }));

    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString id = RunTool("xdotool", {"search", "--sync", "--name", "^Lumo Deskly 1.0$"}).split('\n').first().trimmed();
    ASSERT_FALSE(id.isEmpty());
    QRect place = WindowGeometry(id);

    // Right click opens the menu; "&Minimize" by its accelerator: the board goes, its icon
    // appears in the tray.
    EXPECT_TRUE(ChooseFromMenu(place, "m", [] { return !WindowVisible("^Lumo Deskly 1.0$"); }));
    QString icon;
    ASSERT_TRUE(WaitUntil([&] {
        // The program's one small window: the icon docked in the tray.
        for (const QString& w : RunTool("xdotool", {"search", "--class", "LumoDeskly"}).split('\n')) {
            QRect r = WindowGeometry(w.trimmed());
            if (!w.trimmed().isEmpty() && r.width() > 4 && r.width() <= 64 && r.height() <= 64) icon = w.trimmed();
        }
        return !icon.isEmpty();
    }));
    EXPECT_EQ(board.state(), QProcess::Running);

    // A double click on the icon brings the board back.
    QRect iconPlace = WindowGeometry(icon);
    RunTool("xdotool", {"mousemove", QString::number(iconPlace.center().x()), QString::number(iconPlace.center().y()),
                        "click", "--repeat", "2", "--delay", "120", "1"});
    EXPECT_TRUE(WaitUntil([] { return WindowVisible("^Lumo Deskly 1.0$"); }));

    // "E&xit" ends the program and its place is kept.
    place = WindowGeometry(id);
    EXPECT_TRUE(ChooseFromMenu(place, "x", [&] { return board.waitForFinished(100); }));
    if (board.state() != QProcess::NotRunning) board.waitForFinished(15000);
    ASSERT_EQ(board.state(), QProcess::NotRunning);
    EXPECT_EQ(board.exitCode(), 0);
    QSettings profile(QString::fromStdString(inst.ProfilePath()), QSettings::IniFormat);
    EXPECT_EQ(profile.value("CAmigoloDlg/WndX").toInt(), place.x());
    EXPECT_EQ(profile.value("CAmigoloDlg/WndY").toInt(), place.y());

    trayer.terminate();
    trayer.waitForFinished(5000);
}

// A StatusNotifierItem tray (the kind KDE Plasma, GNOME's AppIndicator extension and most
// current panels are) on a private session bus: such a host reports a click on the icon as
// one activation, never a double click, and that one click brings the board back.
TEST(BoardEndToEnd, OnAStatusNotifierTrayOneClickOnTheIconBringsTheBoardBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    if (const QString missing = testenv::StatusNotifierTray::MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString();
    testenv::StatusNotifierTray tray;
    ASSERT_TRUE(tray.Up());

    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    QProcessEnvironment env = inst.Environment("en_US.UTF-8", "");
    env.insert("DBUS_SESSION_BUS_ADDRESS", tray.BusAddress());
    inst.Start(board, env);
    const QString id = testenv::WaitForWindow("^Lumo Deskly 1.0$");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(ChooseFromMenu(WindowGeometry(id), "m", [] { return !WindowVisible("^Lumo Deskly 1.0$"); }));
    // The icon shows in the bar; one click on it.
    const QRect icon = tray.WaitForIcon();
    ASSERT_FALSE(icon.isEmpty());
    RunTool("xdotool",
            {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()), "click", "1"});
    EXPECT_TRUE(WaitUntil([] { return WindowVisible("^Lumo Deskly 1.0$"); }));

    board.terminate();
    board.waitForFinished(15000);
}

// The end of the session while the user is writing a note on a board they have moved:
// both the note and the place survive.
TEST(BoardEndToEnd, SigtermKeepsTheNoteBeingTypedAndTheMovedPlace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    const QString id = testenv::WaitForWindow("^Lumo Deskly 1.0$");
    ASSERT_FALSE(id.isEmpty());

    RunTool("xdotool", {"windowmove", "--sync", id, "123", "77"});
    QRect place;
    ASSERT_TRUE(WaitUntil([&] { return (place = WindowGeometry(id)).topLeft() == QPoint(123, 77); }));

    // Home → Note page; the page's edit takes what is typed.
    ASSERT_FALSE(testenv::ClickAndWaitForChange({place.x() + 300, place.y() + 196}, place).isNull());
    const QImage before = testenv::Screenshot();
    RunTool("xdotool", {"type", "--delay", "20", "Call Anna"});
    ASSERT_FALSE(testenv::WaitForChange(before, QRect(place.x() + 257, place.y() + 191, 107, 85)).isNull());

    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    EXPECT_EQ(board.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(board.exitCode(), 0);
    QSettings profile(QString::fromStdString(inst.ProfilePath()), QSettings::IniFormat);
    EXPECT_EQ(profile.value("CAmigoloDlg/WndX").toInt(), 123);
    EXPECT_EQ(profile.value("CAmigoloDlg/WndY").toInt(), 77);
    const std::string notes = testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Notes");
    EXPECT_NE(notes.find("Call Anna"), std::string::npos) << notes;
}
