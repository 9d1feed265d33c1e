// The real program under a real X display: the puzzle opens from the board's menu, "4" is
// picked on the options page with the mouse (a framed 2 × 2 board), the
// game is solved by dragging tiles with the mouse, and the score lands in LumoDeskly.hs.
#include "puzzle/SavedGame.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using testenv::RunTool;
using testenv::WaitUntil;

QRect Geometry(const QString& id) { return testenv::WindowGeometry(id); }

// The visible program window of the given size, or "".
QString WindowOfSize(const QSize& size) {
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
        const QString id = w.trimmed();
        if (!id.isEmpty() && Geometry(id).size() == size) return id;
    }
    return {};
}

// The open list of a combo box in the puzzle window: a small window of the program over it.
QRect PopupList(const QRect& puzzle) {
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
        const QString id = w.trimmed();
        if (id.isEmpty()) continue;
        const QRect g = Geometry(id);
        if (g.width() < 200 && g.height() > 40 && g.height() < 300 && puzzle.contains(g.center())) return g;
    }
    return {};
}

// The visible windows of the program.
QStringList ProgramWindows() {
    QStringList ids;
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n'))
        if (!w.trimmed().isEmpty()) ids << w.trimmed();
    return ids;
}

// Waits for a window of the program that is not among `known` and is no tooltip, then
// gives it the keyboard.
bool NewWindowActive(const QStringList& known, int ms = 10000) {
    QString id;
    const bool found = WaitUntil(
        [&] {
            for (const QString& w : ProgramWindows())
                if (!known.contains(w) && Geometry(w).width() >= 150 && Geometry(w).height() >= 80) id = w;
            return !id.isEmpty();
        },
        ms);
    if (found) RunTool("xdotool", {"windowactivate", "--sync", id});
    return found;
}

// Most of the column at x inside the area is dark: a tile's frame.
bool DarkColumn(const QImage& screen, int x, const QRect& area) {
    if (screen.isNull()) return false;
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) dark += qGray(screen.pixel(x, y)) < 40;
    return dark > area.height() * 9 / 10;
}

void Key(const char* key) { RunTool("xdotool", {"key", key}); }

// Drags with the mouse and waits until the swap shows inside `area`.
bool Drag(const QPoint& from, const QPoint& to, const QRect& area) {
    const QImage before = testenv::Screenshot();
    const QString fx = QString::number(from.x()), fy = QString::number(from.y());
    RunTool("xdotool", {"mousemove", fx, fy});
    RunTool("xdotool", {"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        RunTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        // A hand's pace: the drag itself is what is tested, not a wait for something.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    RunTool("xdotool", {"mouseup", "1"});
    return !testenv::WaitForChange(before, area).isNull();
}

puzzle::SavedGame ReadGame(const std::string& path) {
    puzzle::SavedGame g;
    std::string error;
    EXPECT_TRUE(puzzle::DecodeSavedGame(testenv::ReadFile(path), g, &error)) << error;
    return g;
}

TEST(PuzzleEndToEnd, ABoardOfFourIsSolvedWithTheMouseAndScored) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    // Nothing listens there: the picture check fails quietly and the built-in pictures play.
    inst.SetProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:1");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));

    QString boardId;
    ASSERT_TRUE(WaitUntil([&] { return !(boardId = WindowOfSize({517, 407})).isEmpty(); }, 20000));
    const QRect b = Geometry(boardId);

    // "&Puzzle" from the board's menu.
    QString puzzleId;
    ASSERT_TRUE(testenv::ChooseFromMenu(b, "p", [&] { return !(puzzleId = WindowOfSize({795, 507})).isEmpty(); }));
    RunTool("xdotool", {"windowactivate", "--sync", puzzleId});
    const QRect p = Geometry(puzzleId);
    auto cellCentre = [&](const puzzle::PuzzleTile& homeOf) {
        return QPoint(p.x() + homeOf.home.left + 14 + 160, p.y() + homeOf.home.top + 14 + 120);
    };

    // "4" on the options page, chosen with the mouse: the tab, the list, its last row.
    const QRect panel(p.x() + 666, p.y() + 25, 116, 470);
    const QRect playArea(p.x() + 14, p.y() + 14, 640, 480);
    ASSERT_FALSE(testenv::ClickAndWaitForChange(QPoint(p.x() + 738, p.y() + 36), panel).isNull());
    const QImage before = testenv::Screenshot();
    QRect list;
    RunTool("xdotool", {"mousemove", QString::number(p.x() + 724), QString::number(p.y() + 90), "click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return !(list = PopupList(p)).isEmpty(); }));
    // Drawn before the click: rows are hit where the list shows them.
    WaitUntil([&] { return !testenv::Flat(testenv::Screenshot().copy(list)); });
    const QPoint four(list.center().x(), list.y() + list.height() * 9 / 10);
    RunTool("xdotool", {"mousemove", QString::number(four.x()), QString::number(four.y()), "click", "1"});
    // A framed 2 × 2 board: one frame down the middle, none where the 8 × 8 board had one.
    QImage screen;
    ASSERT_TRUE(WaitUntil([&] {
        screen = testenv::Screenshot();
        return DarkColumn(screen, playArea.x() + 319, playArea) || DarkColumn(screen, playArea.x() + 320, playArea);
    }));
    EXPECT_NE(screen.copy(playArea), before.copy(playArea));
    EXPECT_FALSE(DarkColumn(screen, playArea.x() + 79, playArea) || DarkColumn(screen, playArea.x() + 80, playArea));
    // Back on the game page the frames go.
    ASSERT_FALSE(testenv::ClickAndWaitForChange(QPoint(p.x() + 690, p.y() + 36), playArea).isNull());
    ASSERT_TRUE(WaitUntil([&] {
        screen = testenv::Screenshot();
        return !DarkColumn(screen, playArea.x() + 319, playArea) && !DarkColumn(screen, playArea.x() + 320, playArea);
    }));

    const QImage unstarted = testenv::Screenshot();
    Key("alt+s");  // Start
    ASSERT_FALSE(testenv::WaitForChange(unstarted, playArea).isNull()) << "the tiles are shuffled";
    // The first drag is any swap; the saved game then tells where every tile stands.
    ASSERT_TRUE(Drag(cellCentre(puzzle::HomeTile(4, 0)), cellCentre(puzzle::HomeTile(4, 3)), playArea));
    const std::string saved = inst.ProgramFolder() + "e2e.puz";
    QStringList known = ProgramWindows();
    Key("ctrl+s");
    ASSERT_TRUE(NewWindowActive(known));  // the file dialog
    RunTool("xdotool", {"type", "--delay", "20", QString::fromStdString(saved)});
    Key("Return");
    ASSERT_TRUE(testenv::WaitForFile(saved, 10));
    puzzle::SavedGame game = ReadGame(saved);
    ASSERT_EQ(game.tiles.size(), 4u);

    // Each wrong tile onto its home cell, whoever stands there.
    for (int guard = 0; guard < 4; ++guard) {
        int wrong = -1;
        for (int i = 0; i < 4 && wrong < 0; ++i)
            if (!game.tiles[i].InPlace()) wrong = i;
        if (wrong < 0) break;
        const puzzle::PuzzleTile from = game.tiles[wrong];
        QPoint start(p.x() + from.cell.x + 160, p.y() + from.cell.y + 120);
        ASSERT_TRUE(Drag(start, cellCentre(puzzle::HomeTile(4, wrong)), playArea));
        // Mirror the swap the game made.
        for (auto& t : game.tiles)
            if (t.cell == puzzle::HomeTile(4, wrong).cell) t.cell = from.cell;
        game.tiles[wrong].cell = puzzle::HomeTile(4, wrong).cell;
    }

    // "Game over", then the name question, then the list.
    ASSERT_TRUE(NewWindowActive(known));
    Key("Return");
    ASSERT_TRUE(testenv::WaitForWindow("^Input name", 10000).size() > 0);
    Key("ctrl+a");
    RunTool("xdotool", {"type", "--delay", "20", "Mouse Master"});
    Key("Return");
    ASSERT_TRUE(testenv::WaitForWindow("^Highscore", 10000).size() > 0);
    Key("Return");

    const std::string scores = inst.ProgramFolder() + "LumoDeskly.hs";
    ASSERT_TRUE(WaitUntil([&] { return testenv::ReadFile(scores).find("Mouse Master") != std::string::npos; }, 10000));

    board.terminate();
    board.waitForFinished(15000);
}

}  // namespace
