// The tray icon's menu on a StatusNotifierItem host: the host shows the menu the icon
// exports, and its items run the board's commands.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TrayHost.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowVisible;

namespace {

// The tallest of the bar's windows that were not there before (the menu it opened; GTK
// also maps a small helper window off screen); 0 when there is none.
int NewMenuHeight(qint64 bar, const QStringList& before) {
    int height = 0;
    for (const QString& id : testenv::ProcessWindows(bar))
        if (!before.contains(id)) height = std::max(height, testenv::WindowGeometry(id).height());
    return height;
}

}  // namespace

TEST(TrayMenuEndToEnd, ARightClickOnTheIconShowsItsMenuAndItsItemsWork) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    if (QString missing = testenv::StatusNotifierTray::MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString();
    testenv::StatusNotifierTray host;
    ASSERT_TRUE(host.Up());

    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    QProcessEnvironment env = inst.Environment("en_US.UTF-8", "");
    env.insert("DBUS_SESSION_BUS_ADDRESS", host.BusAddress());
    inst.Start(board, env);
    const QString id = testenv::WaitForWindow("^Lumo Deskly 1.0$");
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(
        testenv::ChooseFromMenu(testenv::WindowGeometry(id), "m", [] { return !WindowVisible("^Lumo Deskly 1.0$"); }));

    const QRect icon = host.WaitForIcon();
    ASSERT_FALSE(icon.isEmpty());
    const QStringList bar = testenv::ProcessWindows(host.BarProcess());
    RunTool("xdotool",
            {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()), "click", "3"});
    // The host's menu holds the items (show the board, three toggles, Exit), not an empty box.
    // An empty menu is a box 8 pixels high; this one has room for its five items.
    int height = 0;
    EXPECT_TRUE(WaitUntil([&] { return (height = NewMenuHeight(host.BarProcess(), bar)) >= 5 * 16; }, 15000))
        << "the tallest new window of the bar is " << height << " pixels high";
    EXPECT_TRUE(testenv::MenuWindow().isEmpty()) << "no second menu of the board's own";
    // Its first item brings the board back.
    RunTool("xdotool", {"key", "--delay", "100", "Down", "Return"});
    EXPECT_TRUE(WaitUntil([] { return WindowVisible("^Lumo Deskly 1.0$"); }, 15000));

    board.terminate();
    EXPECT_TRUE(board.waitForFinished(15000));
}
