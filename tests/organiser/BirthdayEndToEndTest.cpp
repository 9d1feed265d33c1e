// The real program on a real X display with a window manager: a birthday entered on the
// board for today makes its card come up above everything, shake and blink; closing the
// card dismisses the reminder until next year in the birthdays file.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QImage>
#include <QProcess>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

using testenv::Click;
using testenv::FindWindow;
using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowGeometry;

void Type(const QString& text) { RunTool("xdotool", {"type", "--delay", "60", text}); }
void Key(const QString& key) { RunTool("xdotool", {"key", key}); }

QStringList ProgramWindows() {
    QStringList ids;
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n'))
        if (!w.trimmed().isEmpty()) ids << w.trimmed();
    return ids;
}

// Picks from a drop-down list by typing, as a user does: opens it, waits for the list,
// types and waits for the list to close again.
bool PickFromList(int x, int y, const QString& text) {
    const QStringList before = ProgramWindows();
    Click(x, y);
    QString list;
    const bool open = WaitUntil([&] {
        for (const QString& id : ProgramWindows())
            if (!before.contains(id)) list = id;
        return !list.isEmpty();
    });
    if (!open) return false;
    Type(text);
    Key("Return");
    return WaitUntil([&] { return !ProgramWindows().contains(list); });
}

QColor PixelOnScreen(const QPoint& at) {
    QProcess p;
    p.start("import", {"-window", "root", "-crop", QString("1x1+%1+%2").arg(at.x()).arg(at.y()), "png:-"});
    p.waitForFinished(15000);
    return QImage::fromData(p.readAllStandardOutput(), "PNG").pixelColor(0, 0);
}

}  // namespace

TEST(BirthdayEndToEnd, ABirthdayTodayAlarmsAtOnceAndClosingItDismissesItUntilNextYear) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const QDate today = QDate::currentDate();
    if (QTime::currentTime() > QTime(23, 58)) GTEST_SKIP() << "too close to midnight";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    const QRect area = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$");
    ASSERT_FALSE(area.isEmpty());
    const QPoint b = area.topLeft();

    // Home → Birthdays → "+ New birthday".
    ASSERT_FALSE(testenv::ClickAndWaitForChange({b.x() + 290, b.y() + 221}, area).isNull());
    ASSERT_FALSE(testenv::ClickAndWaitForChange({b.x() + 240, b.y() + 285}, area).isNull());
    Click(b.x() + 360, b.y() + 177);  // the name field empties its placeholder
    Type("Anna");
    // Day and month from their lists, as a user picks them by typing.
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    ASSERT_TRUE(PickFromList(b.x() + 170, b.y() + 253, QString::number(today.day())));
    ASSERT_TRUE(PickFromList(b.x() + 218, b.y() + 253, months[today.month() - 1]));
    Click(b.x() + 270, b.y() + 253);
    Type("1980");
    Click(b.x() + 340, b.y() + 313);  // Save; "am selben Tag" is the lead

    const QString pattern = "^Lumo Deskly 1.0TID:1$";
    QString card;
    ASSERT_TRUE(WaitUntil([&] { return !(card = FindWindow(pattern)).isEmpty(); }, 5000))
        << testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Timer");
    // It shakes: the card is seen at more than one place in its first seconds.
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 12; ++i) {
        const QRect r = WindowGeometry(card);
        places.insert({r.x(), r.y()});
        // Sampled over time on purpose: the shaking is the behaviour under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_GE(places.size(), 2u);
    const QString state = RunTool("xprop", {"-id", card, "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    EXPECT_FALSE(state.contains("_NET_WM_STATE_BELOW")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();

    // Then it blinks: the badge in its corner changes from one second to the next.
    // The shaking phase lasts its seconds; the time is the behaviour under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const QRect r = WindowGeometry(card);
    EXPECT_EQ(r.size(), QSize(339, 252));
    std::set<QRgb> badge;
    for (int i = 0; i < 6; ++i) {
        badge.insert(PixelOnScreen(r.topLeft() + QPoint(30, 30)).rgb());
        // Sampled over time on purpose: the blinking is the behaviour under test.
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
    }
    EXPECT_GE(badge.size(), 2u);

    // Closing it needs no answer and dismisses this year's reminder.
    Click(r.x() + 312, r.y() + 36);
    EXPECT_TRUE(WaitUntil([&] { return FindWindow(pattern).isEmpty(); }));
    const std::string year = "yearC=\"" + std::to_string(today.year()) + "\"";
    EXPECT_TRUE(WaitUntil([&] {
        return testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Timer").find(year) != std::string::npos;
    })) << testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Timer");
    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    EXPECT_NE(testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Timer").find("text=\"_name_Anna\""),
              std::string::npos);
}

// Hundreds of birthdays wait as hidden cards without an X window each; the one due today
// still comes up as its card above everything.
TEST(BirthdayEndToEnd, HiddenCardsHaveNoXWindowsAndADueOneStillAlarms) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const QDate today = QDate::currentDate();
    if (QTime::currentTime() > QTime(23, 58)) GTEST_SKIP() << "too close to midnight";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    constexpr int kWaiting = 300;
    std::string file = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE>";
    const std::string year = std::to_string(today.year());
    for (int id = 1; id <= kWaiting; ++id)
        file += "<ENTRY _id_=\"" + std::to_string(id) + "\" date=\"01/15/1980\" notify=\"0\" text=\"_name_Person " +
                std::to_string(id) + "\" wndX=\"-1\" wndY=\"-1\" yearC=\"" + year + "\"/>";
    file += "<ENTRY _id_=\"" + std::to_string(kWaiting + 1) + "\" date=\"" +
            today.toString("MM/dd/1980").toStdString() +
            "\" notify=\"0\" text=\"_name_Anna\" wndX=\"-1\" wndY=\"-1\" yearC=\"0\"/></DATABASE>";
    testenv::WriteFile(inst.ProgramFolder() + "LumoDeskly_Timer", file);
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    ASSERT_FALSE(testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$").isEmpty());

    const QString card = testenv::WaitForProcessWindow(board.processId(), "Lumo Deskly 1.0TID:301");
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(WindowGeometry(card).size(), QSize(339, 252));
    const QString state = RunTool("xprop", {"-id", card, "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    // Every X window of the program, shown or not: the board's few, the card that alarms,
    // and none for the birthdays that wait.
    const QStringList windows =
        RunTool("xdotool", {"search", "--pid", QString::number(board.processId())}).split('\n', Qt::SkipEmptyParts);
    EXPECT_LT(windows.size(), 12) << windows.join(' ').toStdString();
    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    // Nothing of the waiting birthdays was lost on the way out.
    const std::string stored = testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Timer");
    EXPECT_NE(stored.find("text=\"_name_Person 300\""), std::string::npos);
    EXPECT_NE(stored.find("text=\"_name_Anna\""), std::string::npos);
}
