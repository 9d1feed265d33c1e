// The real program under a real X display: the puzzle opens from the board's menu, "4" is
// picked on the options page with the mouse (a framed 2 × 2 board), the
// game is solved by dragging tiles with the mouse, and the score lands in LumoDeskly.hs.
#include "platform/Paths.h"
#include "puzzle/SavedGame.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QPoint>
#include <QProcess>
#include <QRect>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowGeometry;

// The visible program window of the given size, or "".
QString WindowOfSize(const QSize& size) {
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
        const QString id = w.trimmed();
        if (!id.isEmpty() && WindowGeometry(id).size() == size) return id;
    }
    return {};
}

// The open list of a combo box in the puzzle window: a small window of the program over it.
QRect PopupList(const QRect& puzzle) {
    for (const QString& w : RunTool("xdotool", {"search", "--onlyvisible", "--class", "LumoDeskly"}).split('\n')) {
        const QString id = w.trimmed();
        if (id.isEmpty()) continue;
        const QRect g = WindowGeometry(id);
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
                if (!known.contains(w) && WindowGeometry(w).width() >= 150 && WindowGeometry(w).height() >= 80) id = w;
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

// Saves the game under `path` through the file dialog Ctrl+S opens. The dialog can be
// active before its name field takes keys, and the field's completer can swallow a
// Return, so while the dialog stays open the name is typed again over what it holds.
bool SaveThroughDialog(const QStringList& known, const std::string& path) {
    Key("ctrl+s");
    if (!NewWindowActive(known)) return false;  // the file dialog
    for (int attempt = 0; attempt < 3; ++attempt) {
        Key("ctrl+a");
        RunTool("xdotool", {"type", "--delay", "20", QString::fromStdString(path)});
        Key("Return");
        if (testenv::WaitForFile(path, 5)) return true;
        if (!NewWindowActive(known, 1000)) return false;  // closed without saving
    }
    return false;
}

// At the end of a game: "Game over", then the name question, then the list, all answered
// with keys; the name must reach the high-score file.
void EnterScoreAtGameOver(const QStringList& known, testenv::Installation& inst, const char* name) {
    ASSERT_TRUE(NewWindowActive(known));
    Key("Return");
    ASSERT_TRUE(testenv::WaitForWindow("^Input name", 10000).size() > 0);
    Key("ctrl+a");
    RunTool("xdotool", {"type", "--delay", "20", name});
    Key("Return");
    ASSERT_TRUE(testenv::WaitForWindow("^Highscore", 10000).size() > 0);
    Key("Return");
    const std::string scores = inst.ProgramFolder() + "LumoDeskly.hs";
    EXPECT_TRUE(WaitUntil([&] { return testenv::ReadFile(scores).find(name) != std::string::npos; }, 10000));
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
    const QRect b = WindowGeometry(boardId);

    // "&Puzzle" from the board's menu.
    QString puzzleId;
    ASSERT_TRUE(testenv::ChooseFromMenu(b, "p", [&] { return !(puzzleId = WindowOfSize({795, 507})).isEmpty(); }));
    RunTool("xdotool", {"windowactivate", "--sync", puzzleId});
    const QRect p = WindowGeometry(puzzleId);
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
    // A framed 2 × 2 board: one frame down the middle, none where the 8 × 8 board had one
    // (which had one down the middle too, so both are waited for).
    QImage screen;
    EXPECT_TRUE(WaitUntil([&] {
        screen = testenv::Screenshot();
        return (DarkColumn(screen, playArea.x() + 319, playArea) || DarkColumn(screen, playArea.x() + 320, playArea)) &&
               !DarkColumn(screen, playArea.x() + 79, playArea) && !DarkColumn(screen, playArea.x() + 80, playArea);
    }));
    EXPECT_NE(screen.copy(playArea), before.copy(playArea));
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
    ASSERT_TRUE(SaveThroughDialog(known, saved));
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

    EnterScoreAtGameOver(known, inst, "Mouse Master");

    board.terminate();
    board.waitForFinished(15000);
}

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;

// The keyboard's cursor frame inside the tile at `cell` (column, row): two white lines with
// a black one inside them.
bool CursorShown(const QImage& screen, const QRect& puzzle, QPoint cell) {
    if (screen.isNull()) return false;
    const QPoint top =
        puzzle.topLeft() + QPoint(14 + cell.x() * kTileWidth + kTileWidth / 2, 14 + cell.y() * kTileHeight + 3);
    return screen.pixelColor(top) == QColor(Qt::white) && screen.pixelColor(top + QPoint(0, 1)) == QColor(Qt::white) &&
           screen.pixelColor(top + QPoint(0, 2)) == QColor(Qt::black);
}

// Tab until the play area has the keyboard: its cursor shows.
bool TabToPlayArea(const QRect& puzzle, QPoint cursor) {
    for (int i = 0; i < 20; ++i) {
        Key("Tab");
        if (WaitUntil([&] { return CursorShown(testenv::Screenshot(), puzzle, cursor); }, 500)) return true;
    }
    return false;
}

}  // namespace

// The same board of four from the keyboard alone: the board's Puzzle entry with Tab and
// Enter, Start by its key, the tiles with the arrow keys and Space, the end's questions
// with Enter.
TEST(PuzzleEndToEnd, ABoardOfFourIsSolvedWithTheKeyboardAndScored) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:1");
    inst.SetProfileString("CPuzzleGame", "iCurSizeSelection", "4");
    QProcess board;
    inst.Start(board, inst.Environment("en_US.UTF-8", ""));
    QString boardId;
    ASSERT_TRUE(WaitUntil([&] { return !(boardId = WindowOfSize({517, 407})).isEmpty(); }, 20000));
    // The pointer stays off the windows: nothing here is done with the mouse.
    RunTool("xdotool", {"mousemove", "1279", "1023"});
    RunTool("xdotool", {"windowactivate", "--sync", boardId});

    // Home's stops: the logo's link, Minimize, About, Horoscope, Notes, Birthdays, Puzzle.
    QStringList known = ProgramWindows();
    for (int i = 0; i < 7; ++i) Key("Tab");
    Key("Return");
    QString puzzleId;
    ASSERT_TRUE(WaitUntil([&] { return !(puzzleId = WindowOfSize({795, 507})).isEmpty(); }, 10000));
    RunTool("xdotool", {"windowactivate", "--sync", puzzleId});
    const QRect p = WindowGeometry(puzzleId);
    const QRect playArea(p.x() + 14, p.y() + 14, 640, 480);
    WaitUntil([&] { return !testenv::Flat(testenv::Screenshot().copy(playArea)); });

    const QImage unstarted = testenv::Screenshot();
    Key("alt+s");  // Start
    ASSERT_FALSE(testenv::WaitForChange(unstarted, playArea).isNull()) << "the tiles are shuffled";
    QPoint cursor(0, 0);
    ASSERT_TRUE(TabToPlayArea(p, cursor));
    auto walk = [&](QPoint to) {
        for (; cursor.x() < to.x(); cursor.rx()++) Key("Right");
        for (; cursor.x() > to.x(); cursor.rx()--) Key("Left");
        for (; cursor.y() < to.y(); cursor.ry()++) Key("Down");
        for (; cursor.y() > to.y(); cursor.ry()--) Key("Up");
    };
    // A first swap of two corners (no tile is in place after the shuffle); the saved game
    // then tells where every tile stands.
    Key("space");
    walk({1, 1});
    const QImage beforeSwap = testenv::Screenshot();
    Key("space");
    ASSERT_FALSE(testenv::WaitForChange(beforeSwap, playArea).isNull());
    const std::string saved = inst.ProgramFolder() + "keys.puz";
    known = ProgramWindows();
    ASSERT_TRUE(SaveThroughDialog(known, saved));
    puzzle::SavedGame game = ReadGame(saved);
    ASSERT_EQ(game.tiles.size(), 4u);
    RunTool("xdotool", {"windowactivate", "--sync", puzzleId});
    ASSERT_TRUE(TabToPlayArea(p, cursor));

    // Each wrong tile carried to its home cell, whoever stands there.
    auto cellOf = [](const puzzle::PuzzlePoint& at) {
        return QPoint((at.x - 14) / kTileWidth, (at.y - 14) / kTileHeight);
    };
    for (int guard = 0; guard < 4; ++guard) {
        int wrong = -1;
        for (int i = 0; i < 4 && wrong < 0; ++i)
            if (!game.tiles[static_cast<size_t>(i)].InPlace()) wrong = i;
        if (wrong < 0) break;
        const puzzle::PuzzleTile from = game.tiles[static_cast<size_t>(wrong)];
        const puzzle::PuzzlePoint home = puzzle::HomeTile(4, wrong).cell;
        walk(cellOf(from.cell));
        Key("space");
        walk(cellOf(home));
        Key("space");
        for (auto& t : game.tiles)
            if (t.cell == home) t.cell = from.cell;
        game.tiles[static_cast<size_t>(wrong)].cell = home;
    }

    EnterScoreAtGameOver(known, inst, "Key Master");

    board.terminate();
    board.waitForFinished(15000);
}

// The program with a puzzle of the given size open on the display, for the tests of the
// session's end.
class PuzzleProcess {
public:
    PuzzleProcess(testenv::Installation& inst, int size, const char* lang = "en_US.UTF-8")
        : size_(size), tile_(puzzle::kTileSizes[size]) {
        // Nothing listens there: the picture check fails quietly and the built-in pictures play.
        inst.SetProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:1");
        inst.SetProfileString("CPuzzleGame", "iCurSizeSelection", std::to_string(size));
        inst.Start(board_, inst.Environment(lang, ""));
    }
    ~PuzzleProcess() {
        if (board_.state() != QProcess::NotRunning) {
            board_.kill();
            board_.waitForFinished(10000);
        }
    }

    // "&Puzzle" from the board's menu; true when its window is up and has the keyboard.
    bool OpenPuzzle() {
        QString boardId;
        if (!WaitUntil([&] { return !(boardId = WindowOfSize({517, 407})).isEmpty(); }, 20000)) return false;
        QString puzzleId;
        if (!testenv::ChooseFromMenu(WindowGeometry(boardId), "p", [&] {
                return !(puzzleId = WindowOfSize({795, 507})).isEmpty();
            }))
            return false;
        RunTool("xdotool", {"windowactivate", "--sync", puzzleId});
        puzzle_ = WindowGeometry(puzzleId);
        return true;
    }

    // Start, and one swap of the first tile with the last: every tile is wrong after the
    // scramble, so one swap never finishes the game.
    bool StartAndSwap() {
        const QImage unstarted = testenv::Screenshot();
        Key("alt+s");
        if (testenv::WaitForChange(unstarted, PlayArea()).isNull()) return false;  // the scramble
        const int last = puzzle::TileCount(size_) - 1;
        return Drag(Centre(puzzle::HomeTile(size_, 0).cell), Centre(puzzle::HomeTile(size_, last).cell), PlayArea());
    }

    // Save As into `path`; the game as saved.
    puzzle::SavedGame SaveAs(const std::string& path) {
        EXPECT_TRUE(SaveThroughDialog(ProgramWindows(), path));
        return ReadGame(path);
    }

    // Drags tile `tile` of `game` onto its home cell, and mirrors the swap in `game`.
    bool PutHome(puzzle::SavedGame& game, int tile) {
        const puzzle::PuzzlePoint from = game.tiles[tile].cell;
        const puzzle::PuzzlePoint home = puzzle::HomeTile(size_, tile).cell;
        if (!Drag(Centre(from), Centre(home), PlayArea())) return false;
        for (auto& t : game.tiles)
            if (t.cell == home) t.cell = from;
        game.tiles[tile].cell = home;
        return true;
    }

    // The first tile not at home, or -1.
    static int Wrong(const puzzle::SavedGame& game) {
        for (int i = 0; i < static_cast<int>(game.tiles.size()); ++i)
            if (!game.tiles[i].InPlace()) return i;
        return -1;
    }

    // SIGTERM: the program ends by itself, cleanly.
    void Terminate() {
        board_.terminate();
        ASSERT_TRUE(board_.waitForFinished(15000)) << "still running after SIGTERM";
        EXPECT_EQ(board_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(board_.exitCode(), 0);
    }

    QRect PlayArea() const { return QRect(puzzle_.x() + 14, puzzle_.y() + 14, 640, 480); }

private:
    QPoint Centre(puzzle::PuzzlePoint cell) const {
        return QPoint(puzzle_.x() + cell.x + tile_.width / 2, puzzle_.y() + cell.y + tile_.height / 2);
    }

    int size_;
    puzzle::TileSize tile_;
    QProcess board_;
    QRect puzzle_;
};

// SIGTERM with the name question of a new high score open: the program ends at once, and the
// score is in the list with the name typed so far.
TEST(PuzzleSessionEnd, SigtermWithTheNameQuestionOpenKeepsTheScore) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    PuzzleProcess run(inst, 4);
    ASSERT_TRUE(run.OpenPuzzle());
    ASSERT_TRUE(run.StartAndSwap());
    puzzle::SavedGame game = run.SaveAs(inst.ProgramFolder() + "scored.puz");
    ASSERT_EQ(game.tiles.size(), 4u);
    const QStringList known = ProgramWindows();
    for (int guard = 0; guard < 4 && PuzzleProcess::Wrong(game) >= 0; ++guard)
        ASSERT_TRUE(run.PutHome(game, PuzzleProcess::Wrong(game)));
    ASSERT_TRUE(NewWindowActive(known));  // "Game over"
    Key("Return");
    const QString name = testenv::WaitForWindow("^Input name", 10000);
    ASSERT_FALSE(name.isEmpty());
    RunTool("xdotool", {"windowactivate", "--sync", name});
    Key("ctrl+a");
    RunTool("xdotool", {"type", "--delay", "20", "Half Na"});
    run.Terminate();
    const std::string scores = testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly.hs");
    EXPECT_NE(scores.find("Half Na"), std::string::npos);
}

// SIGTERM with a changed game that has a file: the game is saved there.
TEST(PuzzleSessionEnd, SigtermSavesAChangedGameToItsFile) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    PuzzleProcess run(inst, 3);
    ASSERT_TRUE(run.OpenPuzzle());
    ASSERT_TRUE(run.StartAndSwap());
    const std::string path = inst.ProgramFolder() + "mine.puz";
    puzzle::SavedGame game = run.SaveAs(path);
    ASSERT_EQ(game.points.moves, 1u);
    ASSERT_TRUE(run.PutHome(game, PuzzleProcess::Wrong(game)));
    run.Terminate();
    const puzzle::SavedGame saved = ReadGame(path);
    EXPECT_EQ(saved.points.moves, 2u);
    ASSERT_EQ(saved.tiles.size(), game.tiles.size());
    for (std::size_t i = 0; i < game.tiles.size(); ++i) EXPECT_EQ(saved.tiles[i].cell, game.tiles[i].cell) << i;
    EXPECT_FALSE(platform::FileExists(inst.ProgramFolder() + "LumoDeskly_autosave.puz"));
}

// SIGTERM with a changed game that has no file: it is kept, and the next puzzle window offers
// it ("Continue the last game?", English and German); Yes brings it back as it was.
TEST(PuzzleSessionEnd, SigtermKeepsAGameWithoutAFileForNextTime) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    testenv::Installation inst(DESKLY_EXECUTABLE);
    const std::string autosave = inst.ProgramFolder() + "LumoDeskly_autosave.puz";
    {
        PuzzleProcess run(inst, 3);
        ASSERT_TRUE(run.OpenPuzzle());
        ASSERT_TRUE(run.StartAndSwap());
        run.Terminate();
    }
    ASSERT_TRUE(platform::FileExists(autosave));
    const puzzle::SavedGame kept = ReadGame(autosave);
    EXPECT_EQ(kept.points.moves, 1u);

    for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        PuzzleProcess again(inst, 3, lang);
        ASSERT_TRUE(again.OpenPuzzle());
        // The question comes over the puzzle window; Enter answers its default, Yes.
        ASSERT_TRUE(NewWindowActive({WindowOfSize({517, 407}), WindowOfSize({795, 507})}));
        Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return !platform::FileExists(autosave); }, 10000));
        // Held only in the window now: the next end keeps it again, unchanged.
        again.Terminate();
        const puzzle::SavedGame back = ReadGame(autosave);
        EXPECT_EQ(back.points.moves, kept.points.moves);
        EXPECT_EQ(back.elapsed, kept.elapsed);
        ASSERT_EQ(back.tiles.size(), kept.tiles.size());
        for (std::size_t i = 0; i < kept.tiles.size(); ++i) EXPECT_EQ(back.tiles[i].cell, kept.tiles[i].cell) << i;
    }
}

}  // namespace
