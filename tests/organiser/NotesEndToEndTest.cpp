// The real program on a real X display with a window manager: a note written on the board
// lives on the desktop, below every window, survives a kill and goes when thrown away.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using testenv::Click;
using testenv::FindWindow;
using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowGeometry;

// Keys go where the focus is: wait until the window manager has handed it to this window.
bool WaitForFocus(const QString& id) {
    return WaitUntil([&] { return RunTool("xdotool", {"getactivewindow"}).trimmed() == id; });
}

// Client windows bottom to top, as the window manager stacks them.
QStringList Stacking() {
    QString line = RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QStringList ids;
    for (const auto& m : QRegularExpression("0x[0-9a-f]+").globalMatch(line)) ids << m.captured(0);
    return ids;
}

int StackIndex(const QString& decimalId) {
    return static_cast<int>(Stacking().indexOf(QString("0x%1").arg(decimalId.toULongLong(), 0, 16)));
}

// From the home page to the Note page, with the keyboard focus in its text field.
bool OpenNotePage(const QRect& b, const QString& boardId) {
    if (testenv::ClickAndWaitForChange({b.x() + 268, b.y() + 196}, b).isNull()) return false;
    Click(b.x() + 300, b.y() + 220);
    return WaitForFocus(boardId);
}

std::string NotesFile(const testenv::Installation& inst) { return inst.ProgramFolder() + "LumoDeskly_Notes"; }

const QString kNotePattern = "^Lumo Deskly 1.0NID:1$";

}  // namespace

TEST(NotesEndToEnd, ANoteLivesOnTheDesktopSurvivesAKillAndGoesWhenThrownAway) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString boardId;
    const QRect b = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", &boardId);
    ASSERT_FALSE(b.isEmpty());

    // Home → Note page, type two lines, back home: the note opens on the desktop.
    ASSERT_TRUE(OpenNotePage(b, boardId));
    const QImage empty = testenv::Screenshot();
    RunTool("xdotool", {"type", "--delay", "30", "Buy milk"});
    RunTool("xdotool", {"key", "Return"});
    RunTool("xdotool", {"type", "--delay", "30", "2 bottles"});
    ASSERT_FALSE(testenv::WaitForChange(empty, b).isNull());
    Click(b.x() + 340, b.y() + 317);
    QString note;
    ASSERT_TRUE(WaitUntil([&] { return !(note = FindWindow(kNotePattern)).isEmpty(); }));
    // Mapped first, placed by the window manager a moment later.
    WaitUntil([&] { return WindowGeometry(note) == QRect(10, 10, 146, 165); }, 5000);
    const QRect placed = WindowGeometry(note);
    EXPECT_EQ(placed, QRect(10, 10, 146, 165));
    EXPECT_TRUE(WaitUntil([&] {
        return testenv::ReadFile(NotesFile(inst)).find("text=\"Buy milk_BR_2 bottles\"") != std::string::npos;
    })) << testenv::ReadFile(NotesFile(inst));

    // Below every application window and out of the taskbar, the pager and every workspace's way.
    const QString state = RunTool("xprop", {"-id", note, "_NET_WM_STATE", "_NET_WM_DESKTOP"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_BELOW")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();
    EXPECT_TRUE(state.contains("4294967295")) << state.toStdString();
    QProcess other;
    other.start("xmessage", {"-geometry", "300x200+0+0", "an ordinary window"});
    ASSERT_TRUE(other.waitForStarted(5000));
    QString otherId;
    ASSERT_TRUE(WaitUntil([&] { return !(otherId = FindWindow("^xmessage$")).isEmpty(); }));
    // Mapped is not yet stacked: wait until the window manager lists it.
    ASSERT_TRUE(WaitUntil([&] { return StackIndex(otherId) >= 0; }));
    EXPECT_GE(StackIndex(note), 0);
    EXPECT_LT(StackIndex(note), StackIndex(boardId));
    EXPECT_LT(StackIndex(note), StackIndex(otherId));
    other.kill();
    other.waitForFinished(5000);
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("^xmessage$").isEmpty(); }));

    // Shaped: the turned-up corner shows the desktop (once the note has repainted where xmessage was).
    QImage shot;
    WaitUntil(
        [&] {
            shot = testenv::Screenshot();
            return !shot.isNull() &&
                   shot.pixelColor(placed.x() + 144, placed.y() + 163) == shot.pixelColor(placed.x() + 400, 700) &&
                   shot.pixelColor(placed.x() + 70, placed.y() + 45) != shot.pixelColor(placed.x() + 400, 700);
        },
        5000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(placed.x() + 144, placed.y() + 163), shot.pixelColor(placed.x() + 400, 700));
    EXPECT_NE(shot.pixelColor(placed.x() + 70, placed.y() + 45), shot.pixelColor(placed.x() + 400, 700));

    // Dragged by its face.
    RunTool("xdotool", {"mousemove", QString::number(placed.x() + 100), QString::number(placed.y() + 45)});
    RunTool("xdotool", {"mousedown", "1"});
    // The move starts once the held button has gone the drag distance, as a hand starts a drag.
    RunTool("xdotool", {"mousemove", QString::number(placed.x() + 106), QString::number(placed.y() + 49)});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int step = 1; step <= 10; ++step) {
        RunTool("xdotool", {"mousemove", QString::number(placed.x() + 100 + step * 30),
                            QString::number(placed.y() + 45 + step * 20)});
        // A hand's pace: the drag itself is what is tested, not a wait for something.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    RunTool("xdotool", {"mouseup", "1"});
    // The window manager follows the pointer from where it first sees it (beyond the drag
    // distance): a few pixels either way.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QPoint d = WindowGeometry(note).topLeft() - placed.topLeft() - QPoint(300, 200);
            return std::abs(d.x()) <= 20 && std::abs(d.y()) <= 20;
        },
        4000))
        << WindowGeometry(note).x() << "," << WindowGeometry(note).y();
    // The last motion may still be on its way: wait until the place holds still.
    QPoint moved = WindowGeometry(note).topLeft();
    WaitUntil([&] {
        const QPoint now = WindowGeometry(note).topLeft();
        const bool still = now == moved;
        moved = now;
        return still;
    });

    // Typed into, then killed without a close or a save: the autosave has written the text
    // by itself, and it is there after the next start.
    Click(moved.x() + 70, moved.y() + 140);
    ASSERT_TRUE(WaitForFocus(note));
    RunTool("xdotool", {"key", "ctrl+End"});
    RunTool("xdotool", {"type", "--delay", "30", " cold"});
    const std::string typed = "text=\"Buy milk_BR_2 bottles cold\"";
    EXPECT_TRUE(WaitUntil([&] { return testenv::ReadFile(NotesFile(inst)).find(typed) != std::string::npos; }))
        << testenv::ReadFile(NotesFile(inst));
    board.kill();
    ASSERT_TRUE(board.waitForFinished(10000));
    const std::string file = testenv::ReadFile(NotesFile(inst));
    EXPECT_NE(file.find(typed), std::string::npos) << file;

    QProcess again;
    inst.Start(again, inst.Environment("en_US.UTF-8", ""));
    ASSERT_TRUE(WaitUntil([&] { return !(note = FindWindow(kNotePattern)).isEmpty(); }));
    WaitUntil([&] { return WindowGeometry(note).topLeft() == moved; }, 5000);
    const QRect back = WindowGeometry(note);
    EXPECT_EQ(back.topLeft(), moved);

    // The close button asks; Yes throws the note away, file and all.
    QStringList boards;
    ASSERT_TRUE(WaitUntil([&] { return !(boards = testenv::VisibleWindows("^Lumo Deskly 1.0$")).isEmpty(); }));
    Click(back.x() + 131, back.y() + 41);
    // The question comes in a box captioned like the board.
    QString box;
    EXPECT_TRUE(WaitUntil([&] {
        for (const QString& id : testenv::VisibleWindows("^Lumo Deskly 1.0$"))
            if (!boards.contains(id)) box = id;
        return !box.isEmpty();
    }));
    ASSERT_TRUE(WaitForFocus(box));
    // Alt+Y reaches the box's button once its face is drawn.
    WaitUntil([&] { return !testenv::Flat(testenv::Screenshot().copy(WindowGeometry(box))); });
    RunTool("xdotool", {"key", "alt+y"});
    EXPECT_TRUE(WaitUntil([&] { return FindWindow(kNotePattern).isEmpty(); }));
    EXPECT_TRUE(WaitUntil([&] { return testenv::ReadFile(NotesFile(inst)).find("cold") == std::string::npos; }));
    again.terminate();
    ASSERT_TRUE(again.waitForFinished(15000));
    EXPECT_EQ(testenv::ReadFile(NotesFile(inst)).find("ENTRY"), std::string::npos);
}

// Typing is saved by a worker of the program; SIGTERM right after more typing still ends with
// the latest text on disk, whatever that worker was doing.
TEST(NotesEndToEnd, SigtermRightAfterTypingKeepsTheLatestText) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    testenv::WriteFile(NotesFile(inst),
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" "
                       "date=\"08/04/2006\" text=\"cold\" wndX=\"200\" wndY=\"150\" yearC=\"0\"/></DATABASE>");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString note;
    ASSERT_TRUE(WaitUntil([&] { return !(note = FindWindow(kNotePattern)).isEmpty(); }));
    WaitUntil([&] { return WindowGeometry(note).topLeft() == QPoint(200, 150); }, 5000);
    const QRect at = WindowGeometry(note);
    Click(at.x() + 70, at.y() + 140);
    ASSERT_TRUE(WaitForFocus(note));
    RunTool("xdotool", {"key", "ctrl+End"});
    RunTool("xdotool", {"type", "--delay", "30", " warm"});
    // The quiet store two seconds after typing: written by the worker.
    EXPECT_TRUE(WaitUntil([&] {
        return testenv::ReadFile(NotesFile(inst)).find("text=\"cold warm\"") != std::string::npos;
    })) << testenv::ReadFile(NotesFile(inst));
    RunTool("xdotool", {"type", "--delay", "30", " hot"});
    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    EXPECT_EQ(board.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(board.exitCode(), 0);
    const std::string file = testenv::ReadFile(NotesFile(inst));
    EXPECT_NE(file.find("text=\"cold warm hot\""), std::string::npos) << file;
}

// A click of a millisecond on a note (a touchpad tap, xdotool's click) never hands the note
// to the window manager: it stays where it is when the pointer goes on, and the board's menu
// opens at the next right click as usual.
TEST(NotesEndToEnd, AQuickClickNeverGluesTheNoteToThePointer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    testenv::WriteFile(NotesFile(inst),
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" "
                       "date=\"08/04/2006\" text=\"tap me\" wndX=\"200\" wndY=\"150\" yearC=\"0\"/></DATABASE>");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString boardId;
    const QRect b = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", &boardId);
    ASSERT_FALSE(b.isEmpty());
    QString note;
    ASSERT_TRUE(WaitUntil([&] { return !(note = FindWindow(kNotePattern)).isEmpty(); }));
    WaitUntil([&] { return WindowGeometry(note).topLeft() == QPoint(200, 150); }, 5000);
    const QRect placed = WindowGeometry(note);
    ASSERT_EQ(placed.topLeft(), QPoint(200, 150));

    // The board's menu: a window of the program that is neither the board nor the note.
    auto menuOpen = [&] {
        for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
            const QString id = w.trimmed();
            if (!id.isEmpty() && id != boardId && id != note && WindowGeometry(id).width() > 64) return true;
        }
        return false;
    };
    for (int tap = 0; tap < 2; ++tap) {
        // Pressed and released a millisecond apart on the note's face, then the pointer goes on.
        RunTool("xdotool", {"mousemove", QString::number(placed.x() + 60), QString::number(placed.y() + 30),
                            "mousedown", "1", "sleep", "0.001", "mouseup", "1"});
        RunTool("xdotool", {"mousemove", QString::number(b.x() + 250), QString::number(b.y() + 300)});
        RunTool("xdotool", {"click", "3"});
        ASSERT_TRUE(WaitUntil(menuOpen)) << "tap " << tap;
        // A click beside it closes the menu again.
        Click(b.x() - 40, b.y() + 300);
        ASSERT_TRUE(WaitUntil([&] { return !menuOpen(); })) << "tap " << tap;
        EXPECT_EQ(WindowGeometry(note), placed) << "tap " << tap;
    }
    board.terminate();
    ASSERT_TRUE(board.waitForFinished(15000));
    EXPECT_NE(testenv::ReadFile(NotesFile(inst)).find("wndX=\"200\" wndY=\"150\""), std::string::npos);
}

// A note being written on the board's Note page is kept shortly after typing stops: killed
// then, the program brings it back at the next start as a note of its own, once.
TEST(NotesEndToEnd, ANoteBeingWrittenOnTheBoardSurvivesAKill) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString boardId;
    const QRect b = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", &boardId);
    ASSERT_FALSE(b.isEmpty());
    ASSERT_TRUE(OpenNotePage(b, boardId));
    RunTool("xdotool", {"type", "--delay", "30", "half written"});
    EXPECT_TRUE(WaitUntil([&] {
        return testenv::ReadFile(NotesFile(inst)).find("text=\"half written\"") != std::string::npos;
    })) << testenv::ReadFile(NotesFile(inst));
    board.kill();
    ASSERT_TRUE(board.waitForFinished(10000));

    QProcess again;
    inst.Start(again, inst.Environment("en_US.UTF-8", ""));
    QString note;
    EXPECT_TRUE(WaitUntil([&] { return !(note = FindWindow(kNotePattern)).isEmpty(); }));
    again.terminate();
    ASSERT_TRUE(again.waitForFinished(15000));
    const std::string file = testenv::ReadFile(NotesFile(inst));
    EXPECT_NE(file.find("text=\"half written\""), std::string::npos) << file;
    EXPECT_EQ(file.find("<ENTRY", file.find("<ENTRY") + 1), std::string::npos) << file;
}

// The board shows itself before the stored notes' windows open, a few at a time; SIGTERM
// while they are opening (before the first, or with some open) ends the program cleanly and
// the notes file keeps every note, its text and its place.
TEST(NotesEndToEnd, SigtermWhileTheNotesOpenKeepsEveryNote) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    constexpr int kNotes = 1500;
    std::string file = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE>";
    for (int i = 1; i <= kNotes; ++i)
        file += "<ENTRY _id_=\"" + std::to_string(i) + "\" date=\"08/04/2006\" text=\"note " + std::to_string(i) +
                "\" wndX=\"" + std::to_string(100 + i % 700) + "\" wndY=\"" + std::to_string(100 + i % 500) +
                "\" yearC=\"0\"/>";
    file += "</DATABASE>";
    for (const bool waitForANote : {false, true}) {
        SCOPED_TRACE(waitForANote ? "with notes open" : "at the board's first paint");
        testenv::Installation inst(DESKLY_EXECUTABLE);
        inst.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
        testenv::WriteFile(NotesFile(inst), file);
        QProcess board;
        inst.Start(board, inst.Environment("en_US.UTF-8", ""));
        ASSERT_FALSE(testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", nullptr, 60000).isEmpty());
        if (waitForANote) {
            ASSERT_TRUE(WaitUntil([] { return !FindWindow("^Lumo Deskly 1.0NID:1$").isEmpty(); }));
        }
        board.terminate();
        ASSERT_TRUE(board.waitForFinished(60000));
        EXPECT_EQ(board.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(board.exitCode(), 0);
        // Nothing moved and nothing was typed: the file is as it was, every note in it.
        EXPECT_EQ(testenv::ReadFile(NotesFile(inst)), file);
    }
}
