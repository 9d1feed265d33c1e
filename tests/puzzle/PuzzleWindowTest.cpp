// The puzzle window off screen: the panel's buttons and counters through whole games, the
// leave-page check, the options page, and the high-score dialogs.
#include "app/Settings.h"
#include "app/Translator.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/shell/Autostart.h"
#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeSoundPlayer.h"
#include "platform/ui/SessionEnd.h"
#include "puzzle/ui/CounterStatic.h"
#include "puzzle/ui/GameCtrlPPageGame.h"
#include "puzzle/ui/GameCtrlPPageOptions.h"
#include "puzzle/ui/GameCtrlPropertySheet.h"
#include "puzzle/ui/HighScoreDlg.h"
#include "puzzle/ui/PuzzleDlg.h"
#include "puzzle/ui/PuzzlePeace.h"
#include "puzzle/ui/PuzzleTexts.h"
#include "puzzle/ui/SavedGameFiles.h"
#include "skin/SkinButton.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>
#include <deque>
#include <functional>
#include <optional>

namespace {

using puzzle::CGameCtrlPPageGame;
using Page = CGameCtrlPPageGame;

// Answers message boxes from a queue (the default result when it is empty) and records them.
class Answers {
public:
    Answers() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            if (during) during();
            if (queue.empty()) return platform::DefaultMessageBoxResult(r.style);
            const int a = queue.front();
            queue.pop_front();
            return a;
        });
    }
    ~Answers() { platform::SetMessageBoxHandler(previous_); }
    std::deque<int> queue;
    std::vector<std::string> asked;
    // Runs while a box is open, as the window's own events would.
    std::function<void()> during;

private:
    platform::MessageBoxHandler previous_;
};

class PuzzleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::Write(settings::kPuzzleSizeSelection, 4);
        dlg = new puzzle::CPuzzleDlg;
        dlg->Create();
        page().SetScoreEntry([this](std::uint32_t moves, int mode) { scores.push_back({moves, mode}); });
    }
    void TearDown() override {
        puzzle::SetFileChooser(nullptr);
        dlg->Game().SetDirty(false);
        delete dlg;
    }
    Page& page() { return dlg->Sheet().GamePage(); }
    QPushButton* button(int id) { return page().Button(id); }
    void Click(int id) { button(id)->click(); }

    // Solves the board by swapping each wrong tile onto the tile standing in its home cell.
    void Solve() {
        auto& game = dlg->Game();
        for (int guard = 0; guard < 10 && game.CountInPlace() < static_cast<int>(game.Tiles().size()); ++guard)
            for (int i = 0; i < static_cast<int>(game.Tiles().size()); ++i)
                if (!game.Tiles()[i].InPlace()) {
                    const auto home = game.Tiles()[i].HomeCell();
                    game.Drop(i, {home.x + 5, home.y + 5});
                    break;
                }
        QApplication::processEvents();
    }

    // Opens a tile's context menu as a right click does and picks its item `index` with
    // the keyboard once the menu is up. The menu answers from the event loop, not from a
    // loop of its own.
    void ChooseFromTileMenu(puzzle::CPuzzlePeace* tile, int index) {
        const QPoint at(10, 10);
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, tile->mapToGlobal(at));
        QApplication::sendEvent(tile, &right);
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->setActiveAction(menu->actions().at(index));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
        EXPECT_FALSE(menu && menu->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(menu.isNull());
    }

    // What a box's event loop does to the board behind it: every tile window paints.
    void PaintEveryTile() {
        for (QWidget* tile : TileWindows()) tile->grab();
    }
    // Every tile window the puzzle window holds, those on their way out too.
    std::vector<puzzle::CPuzzlePeace*> TileWindows() {
        std::vector<puzzle::CPuzzlePeace*> tiles;
        for (QWidget* w : dlg->findChildren<QWidget*>())
            if (auto* tile = dynamic_cast<puzzle::CPuzzlePeace*>(w)) tiles.push_back(tile);
        return tiles;
    }

    puzzle::CPuzzleDlg* dlg = nullptr;
    std::vector<std::pair<std::uint32_t, int>> scores;
};

// The right/wrong counter shows the board on show at every moment: a solved board before
// Start, a scrambled one after it, and a board of another size at once.
TEST_F(PuzzleWindowTest, TheCountersShowTheBoardAtEveryMoment) {
    Answers answers;
    auto* trueFalse = page().Counter(Page::IDC_TRUEFALSE);
    EXPECT_EQ(trueFalse->Text(), "04 / 00");
    Click(Page::IDC_START);
    EXPECT_EQ(trueFalse->Text(), "00 / 04");
    answers.queue = {platform::IDYES};
    Click(Page::IDC_START);
    EXPECT_EQ(trueFalse->Text(), "04 / 00");
    dlg->Sheet().setCurrentIndex(1);
    dlg->Sheet().OptionsPage().Pieces()->setCurrentIndex(2);
    EXPECT_EQ(trueFalse->Text(), "25 / 00");
    EXPECT_EQ(page().Counter(Page::IDC_MOVES)->Text(), "0000");
    dlg->Sheet().setCurrentIndex(0);
    Click(Page::IDC_START);
    EXPECT_EQ(trueFalse->Text(), "00 / 25");
}

TEST_F(PuzzleWindowTest, WindowPanelAndBoard) {
    EXPECT_EQ(dlg->size(), QSize(795, 507));
    EXPECT_EQ(dlg->Sheet().geometry(), QRect(795 - 129, 25, 116, 507 - 37));
    ASSERT_EQ(dlg->Game().Tiles().size(), 4u);
    EXPECT_EQ(dlg->Tile(3)->geometry(), QRect(334, 254, 320, 240));
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Start");
    EXPECT_FALSE(button(Page::IDC_PAUSE)->isEnabled());
    EXPECT_FALSE(button(Page::IDC_UNDO)->isEnabled());
    EXPECT_FALSE(page().SmallButton(Page::IDC_SAVE)->isEnabled());
}

// The small buttons' tooltips open above them and never cover Start/Stop below.
TEST_F(PuzzleWindowTest, SmallButtonTooltipsLeaveStartAndStopFree) {
    dlg->show();
    QApplication::processEvents();
    const QRect start(button(Page::IDC_START)->mapToGlobal(QPoint(0, 0)), button(Page::IDC_START)->size());
    for (int id : {Page::IDC_NEW, Page::IDC_OPEN, Page::IDC_SAVE}) {
        SCOPED_TRACE(id);
        skin::CSkinButton* b = page().SmallButton(id);
        const QPoint at(12, 20);
        QHelpEvent help(QEvent::ToolTip, at, b->mapToGlobal(at));
        QApplication::sendEvent(b, &help);
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(QToolTip::text(), b->toolTip());
        EXPECT_FALSE(tip->geometry().intersects(start)) << tip->geometry().y() << " " << start.y();
        EXPECT_LE(tip->geometry().bottom(), b->mapToGlobal(QPoint(0, 0)).y());
        QToolTip::hideText();
    }
}

TEST_F(PuzzleWindowTest, SmallButtonsAreFlatIconButtonsWithTooltips) {
    const struct {
        int id;
        const char* tip;
    } cases[] = {{Page::IDC_NEW, "New Puzzle"}, {Page::IDC_OPEN, "Open Puzzle"}, {Page::IDC_SAVE, "Save Puzzle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        skin::CSkinButton* b = page().SmallButton(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), puzzle::Text(c.tip));
        EXPECT_TRUE(b->text().isEmpty());
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(b, &help);
        EXPECT_EQ(QToolTip::text(), puzzle::Text(c.tip));
        QToolTip::hideText();
        const QImage img = b->grab().toImage();
        // Flat at rest: the edge is the page's colour; the icon fills the middle.
        EXPECT_EQ(img.pixel(img.width() / 2, 0), qRgb(250, 250, 250));
        int iconPixels = 0;
        for (int y = img.height() / 2 - 8; y < img.height() / 2 + 8; ++y)
            for (int x = img.width() / 2 - 8; x < img.width() / 2 + 8; ++x)
                iconPixels += img.pixel(x, y) != qRgb(250, 250, 250);
        EXPECT_GT(iconPixels, 40);
    }
}

TEST_F(PuzzleWindowTest, ButtonsFollowAGameToItsEnd) {
    Answers answers;
    auto& game = dlg->Game();
    platform::SeedRandom(5);
    Click(Page::IDC_START);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.CountInPlace(), 0);
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Stop");
    EXPECT_TRUE(button(Page::IDC_PAUSE)->isEnabled());
    EXPECT_FALSE(button(Page::IDC_UNDO)->isEnabled());
    EXPECT_TRUE(page().ClockRunning());

    // A swap: Undo and Save come on, the counters follow.
    const auto home = game.Tiles()[0].HomeCell();
    game.Drop(0, {home.x + 5, home.y + 5});
    EXPECT_TRUE(button(Page::IDC_UNDO)->isEnabled());
    EXPECT_TRUE(page().SmallButton(Page::IDC_SAVE)->isEnabled());
    EXPECT_EQ(page().Counter(Page::IDC_MOVES)->Text(), "0001");

    // Pause stops the clock and takes Undo away.
    Click(Page::IDC_PAUSE);
    EXPECT_EQ(button(Page::IDC_PAUSE)->text(), "&Resume");
    EXPECT_FALSE(page().ClockRunning());
    EXPECT_FALSE(button(Page::IDC_UNDO)->isEnabled());
    page().Tick();
    Click(Page::IDC_PAUSE);
    EXPECT_TRUE(page().ClockRunning());
    EXPECT_EQ(page().Counter(Page::IDC_TIME)->Text(), "00:00:01");

    // Stop on a changed game asks to save; Cancel keeps it running with the clock.
    answers.queue = {platform::IDCANCEL};
    Click(Page::IDC_START);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Do you want to save this game");
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(page().ClockRunning());

    Solve();
    EXPECT_FALSE(game.Running());
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1], "Game over");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].first, game.Points().moves);
    EXPECT_EQ(scores[0].second, 0);
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Start");
    EXPECT_FALSE(button(Page::IDC_PAUSE)->isEnabled());
    EXPECT_FALSE(button(Page::IDC_UNDO)->isEnabled());
    EXPECT_FALSE(page().ClockRunning());

    // The next Start scrambles afresh, with nothing of the last game to take back.
    Click(Page::IDC_START);
    EXPECT_EQ(game.CountInPlace(), 0);
    EXPECT_EQ(game.Points().moves, 0u);
    EXPECT_FALSE(game.CanUndo());
    EXPECT_FALSE(button(Page::IDC_UNDO)->isEnabled());
    EXPECT_EQ(page().Counter(Page::IDC_MOVES)->Text(), "0000");
}

TEST_F(PuzzleWindowTest, StoppingAnUnchangedGameAsksToStop) {
    Answers answers;
    Click(Page::IDC_START);
    answers.queue = {platform::IDNO};
    Click(Page::IDC_START);
    EXPECT_EQ(answers.asked.back(), "Do you want to stop this game");
    EXPECT_TRUE(dlg->Game().Running());
    EXPECT_TRUE(page().ClockRunning());
    answers.queue = {platform::IDYES};
    Click(Page::IDC_START);
    EXPECT_FALSE(dlg->Game().Running());
    EXPECT_EQ(dlg->Game().CountInPlace(), 4);
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Start");
}

TEST_F(PuzzleWindowTest, SavedAndOpenedGameRestartsWithoutScrambling) {
    Answers answers;
    auto& game = dlg->Game();
    platform::SeedRandom(8);
    Click(Page::IDC_START);
    const auto home = game.Tiles()[1].HomeCell();
    game.Drop(1, {home.x + 5, home.y + 5});
    const auto tiles = game.Tiles();
    const std::string path = testenv::MakeTempDir("win") + "game.puz";
    puzzle::SetFileChooser([&](QWidget*, bool) { return path; });
    page().SmallButton(Page::IDC_SAVE)->click();
    EXPECT_FALSE(game.Dirty());
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(page().ClockRunning());

    // Open stops the running game first (unchanged: the stop question), then loads.
    answers.queue = {platform::IDYES};
    page().SmallButton(Page::IDC_OPEN)->click();
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Restart");
    EXPECT_EQ(game.Tiles(), tiles);
    Click(Page::IDC_START);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Tiles(), tiles);
    EXPECT_EQ(game.Points().moves, 1u);
}

// Stop returns to the opened game's file; when that file has been spoilt meanwhile, the
// refusal box opens while the old tiles still stand and paint, and a fresh board follows.
TEST_F(PuzzleWindowTest, StoppingAGameWhoseFileWasSpoiltGivesAFreshBoard) {
    Answers answers;
    auto& game = dlg->Game();
    platform::SeedRandom(3);
    Click(Page::IDC_START);
    const auto home = game.Tiles()[1].HomeCell();
    game.Drop(1, {home.x + 5, home.y + 5});
    const std::string dir = testenv::MakeTempDir("spoilt");
    puzzle::SetFileChooser([&](QWidget*, bool) { return dir + "good.puz"; });
    page().SmallButton(Page::IDC_SAVE)->click();
    const std::string good = testenv::ReadFile(dir + "good.puz");
    ASSERT_FALSE(good.empty());
    answers.queue = {platform::IDYES};
    Click(Page::IDC_START);
    ASSERT_FALSE(game.Running());

    const struct Case {
        const char* name;
        std::function<void(const std::string& path)> spoil;
    } cases[] = {
        {"emptied", [](const std::string& p) { testenv::WriteFile(p, ""); }},
        {"cut short", [&](const std::string& p) { testenv::WriteFile(p, good.substr(0, good.size() / 2)); }},
        {"unknown size", [&](const std::string& p) { testenv::WriteFile(p, std::string("\x09", 1) + good.substr(1)); }},
        {"too large", [&](const std::string& p) { testenv::WriteFile(p, good + std::string(16u << 20, '\0')); }},
        {"a FIFO",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         }},
        {"a folder",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name + ".puz";
        testenv::WriteFile(path, good);
        puzzle::SetFileChooser([&](QWidget*, bool) { return path; });
        page().SmallButton(Page::IDC_OPEN)->click();
        ASSERT_EQ(button(Page::IDC_START)->text(), "&Restart");
        c.spoil(path);
        Click(Page::IDC_START);
        ASSERT_TRUE(game.Running());

        answers.asked.clear();
        answers.queue = {platform::IDYES};
        answers.during = [this] { PaintEveryTile(); };
        Click(Page::IDC_START);
        answers.during = nullptr;
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[0], "Do you want to stop this game");
        EXPECT_NE(answers.asked[1].find("could not be opened"), std::string::npos);
        EXPECT_NE(answers.asked[1].find(path), std::string::npos);
        EXPECT_FALSE(game.Running());
        ASSERT_EQ(game.Tiles().size(), 4u);
        EXPECT_EQ(game.CountInPlace(), 4);
        EXPECT_FALSE(game.CanUndo());
        EXPECT_EQ(button(Page::IDC_START)->text(), "&Start");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(dlg->Tile(i), nullptr);
            const auto cell = game.Tiles()[static_cast<std::size_t>(i)].cell;
            EXPECT_EQ(dlg->Tile(i)->pos(), QPoint(cell.x, cell.y));
        }
        EXPECT_EQ(TileWindows().size(), 4u);
        PaintEveryTile();
    }
}

// "Do not show" and "Marked" change the game as a move does: Save comes on, and Stop asks
// to save. The hover frame the tile had when the menu opened goes with the menu.
TEST_F(PuzzleWindowTest, TileMenuChoicesChangeTheGameEverywhere) {
    Answers answers;
    auto& game = dlg->Game();
    platform::SeedRandom(6);
    Click(Page::IDC_START);
    auto* save = page().SmallButton(Page::IDC_SAVE);
    const struct Case {
        const char* what;
        int item;
        QRgb edge;  // the tile's corner after the choice: no hover frame over it
    } cases[] = {{"Do not show", 0, qRgb(153, 1, 0)}, {"Marked", 1, qRgb(0, 192, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(game.Dirty());
        ASSERT_FALSE(save->isEnabled());
        puzzle::CPuzzlePeace* tile = dlg->Tile(c.item);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tile->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(tile, &enter);
        ChooseFromTileMenu(tile, c.item);
        EXPECT_TRUE(game.Dirty());
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(tile->grab().toImage().pixel(0, 0), c.edge);
        // Stop asks to save; No gives the game up.
        answers.asked.clear();
        answers.queue = {platform::IDNO};
        Click(Page::IDC_START);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0], "Do you want to save this game");
        EXPECT_FALSE(game.Running());
        EXPECT_FALSE(save->isEnabled());
        Click(Page::IDC_START);
    }
}

TEST_F(PuzzleWindowTest, LeavingTheGamePageDuringAGameAsksFirst) {
    Answers answers;
    // While the question is open the game page is the one on show.
    std::vector<QWidget*> shownDuringQuestion;
    answers.during = [&] { shownDuringQuestion.push_back(dlg->Sheet().currentWidget()); };
    Click(Page::IDC_START);
    answers.queue = {platform::IDNO};
    dlg->Sheet().setCurrentIndex(1);
    EXPECT_EQ(dlg->Sheet().currentIndex(), 0);
    EXPECT_EQ(answers.asked.back(), "This action will stop the current game.\n\nDo you want to stop");
    EXPECT_TRUE(dlg->Game().Running());
    EXPECT_FALSE(page().ClockRunning());  // stopped until Pause/Resume or Stop/Start

    answers.queue = {platform::IDYES};
    dlg->Sheet().setCurrentIndex(1);
    EXPECT_EQ(dlg->Sheet().currentIndex(), 1);
    EXPECT_FALSE(dlg->Game().Running());
    EXPECT_TRUE(dlg->Game().BordersShown());
    EXPECT_EQ(shownDuringQuestion, (std::vector<QWidget*>{&page(), &page()}));
}

TEST_F(PuzzleWindowTest, OptionsBuildAFramedBoardOfTheChosenSize) {
    dlg->Sheet().setCurrentIndex(1);
    auto* pieces = dlg->Sheet().OptionsPage().Pieces();
    QStringList items;
    for (int i = 0; i < pieces->count(); ++i) items << pieces->itemText(i);
    EXPECT_EQ(items, (QStringList{"100", "64", "25", "16", "4"}));
    pieces->setCurrentIndex(3);
    EXPECT_EQ(dlg->Game().Tiles().size(), 16u);
    EXPECT_TRUE(dlg->Game().BordersShown());
    EXPECT_EQ(dlg->Game().CountInPlace(), 16);
    QApplication::processEvents();
    EXPECT_EQ(dlg->Tile(15)->size(), QSize(160, 120));
    dlg->Sheet().setCurrentIndex(0);
    EXPECT_FALSE(dlg->Game().BordersShown());
}

// A size chosen after Open ends the opened game: the new board is a game of that size
// that Start scrambles and that Stop does not trade back for the file.
TEST_F(PuzzleWindowTest, ChoosingASizeAfterOpenGivesAPlayableGameOfThatSize) {
    Answers answers;
    auto& game = dlg->Game();
    platform::SeedRandom(11);
    Click(Page::IDC_START);
    const auto home = game.Tiles()[0].HomeCell();
    game.Drop(0, {home.x + 5, home.y + 5});
    const std::string path = testenv::MakeTempDir("size") + "four.puz";
    puzzle::SetFileChooser([&](QWidget*, bool) { return path; });
    page().SmallButton(Page::IDC_SAVE)->click();
    answers.queue = {platform::IDYES};
    page().SmallButton(Page::IDC_OPEN)->click();
    ASSERT_EQ(button(Page::IDC_START)->text(), "&Restart");
    ASSERT_FALSE(game.Running());

    auto* pieces = dlg->Sheet().OptionsPage().Pieces();
    dlg->Sheet().setCurrentIndex(1);
    // A changed game is offered for saving first; Cancel keeps it and the old choice.
    game.SetDirty(true);
    answers.asked.clear();
    answers.queue = {platform::IDCANCEL};
    pieces->setCurrentIndex(3);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Do you want to save this game");
    EXPECT_EQ(pieces->currentIndex(), 4);
    EXPECT_EQ(game.Tiles().size(), 4u);
    EXPECT_EQ(game.SavedGamePath(), path);

    answers.queue = {platform::IDNO};
    pieces->setCurrentIndex(3);
    EXPECT_EQ(game.Tiles().size(), 16u);
    EXPECT_TRUE(game.SavedGamePath().empty());
    EXPECT_FALSE(game.LoadedPending());
    EXPECT_EQ(button(Page::IDC_START)->text(), "&Start");
    EXPECT_EQ(page().Counter(Page::IDC_MOVES)->Text(), "0000");
    EXPECT_EQ(page().Counter(Page::IDC_TIME)->Text(), "00:00:00");

    dlg->Sheet().setCurrentIndex(0);
    Click(Page::IDC_START);
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.CountInPlace(), 0);
    answers.queue = {platform::IDYES};
    Click(Page::IDC_START);
    EXPECT_FALSE(game.Running());
    EXPECT_EQ(game.Tiles().size(), 16u);
    EXPECT_EQ(game.SizeSelection(), 3);
}

TEST_F(PuzzleWindowTest, TheOpenPiecesListShowsItsChoiceInThePanelsGreen) {
    dlg->Sheet().setCurrentIndex(1);
    QComboBox* pieces = dlg->Sheet().OptionsPage().Pieces();
    pieces->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = pieces->view();
    const QRect chosen = list->visualRect(list->currentIndex());
    ASSERT_TRUE(chosen.isValid());
    const QImage rows = list->viewport()->grab().toImage();
    EXPECT_EQ(rows.pixel(2, chosen.center().y()), qRgb(0, 102, 39));
    const QRect other = list->visualRect(pieces->model()->index((pieces->currentIndex() + 1) % pieces->count(), 0));
    EXPECT_EQ(rows.pixel(2, other.center().y()), qRgb(255, 255, 255));
    pieces->hidePopup();
}

// Saving once is enough: the file chosen in Save As takes every later save without asking,
// closing with Yes included.
TEST_F(PuzzleWindowTest, AGameSavedOnceIsSavedThereAgainWithoutAsking) {
    Answers answers;
    auto& game = dlg->Game();
    Click(Page::IDC_START);
    game.SetDirty(true);
    const std::string path = testenv::MakeTempDir("once") + "spiel.puz";
    int chosen = 0;
    puzzle::SetFileChooser([&](QWidget*, bool) {
        ++chosen;
        return path;
    });
    page().Save();
    ASSERT_EQ(chosen, 1);
    EXPECT_EQ(game.GamePath(), path);
    EXPECT_FALSE(game.Dirty());

    game.AddSecond();
    game.SetDirty(true);
    answers.queue = {platform::IDYES};
    dlg->CloseWindow();
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(game.Dirty());
    EXPECT_FALSE(dlg->isVisible());
    puzzle::CPuzzleGame reopened;
    ASSERT_TRUE(reopened.LoadGame(path));
    EXPECT_EQ(reopened.Elapsed(), 1);
}

// A Save As that is cancelled after Yes keeps the game where it was, whichever question
// asked: closing the window, Stop, and leaving the game page.
TEST_F(PuzzleWindowTest, ACancelledSaveKeepsTheGame) {
    Answers answers;
    auto& game = dlg->Game();
    Click(Page::IDC_START);
    puzzle::SetFileChooser([](QWidget*, bool) { return std::string(); });
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"closing", [&] { dlg->CloseWindow(); }},
        {"Stop", [&] { Click(Page::IDC_START); }},
        {"leaving the page", [&] { dlg->Sheet().setCurrentIndex(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.SetDirty(true);
        answers.queue = {platform::IDYES};
        c.act();
        QApplication::processEvents();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(game.Running());
        EXPECT_TRUE(game.Dirty());
        EXPECT_EQ(dlg->Sheet().currentIndex(), 0);
        EXPECT_EQ(button(Page::IDC_START)->text(), "&Stop");
    }
    // Asked twice in a row, the second close still asks and still keeps the game.
    game.SetDirty(true);
    answers.asked.clear();
    answers.queue = {platform::IDYES, platform::IDYES};
    dlg->CloseWindow();
    dlg->CloseWindow();
    EXPECT_EQ(answers.asked.size(), 2u);
    EXPECT_TRUE(dlg->isVisible());
}

// The end of the session closes the window without asking and keeps a changed game: in its
// own file when it has one, otherwise as the game the next puzzle window offers to continue.
class SessionEndTest : public PuzzleWindowTest {
protected:
    void TearDown() override {
        platform::ResetSessionEndForTesting();
        std::remove(puzzle::AutosavePath().c_str());
        PuzzleWindowTest::TearDown();
    }
    // Started, and one swap played that leaves the game unfinished.
    void PlayOneSwap() {
        dlg->setWindowModality(Qt::ApplicationModal);  // as the board runs it
        auto& game = dlg->Game();
        platform::SeedRandom(3);
        Click(Page::IDC_START);
        for (int i = 0; i < 4; ++i) {
            const auto home = game.Tiles()[i].HomeCell();
            game.Drop(i, {home.x + 5, home.y + 5});
            if (game.CountInPlace() < 4) break;
        }
        ASSERT_TRUE(game.Dirty());
        ASSERT_TRUE(game.Running());
    }
};

TEST_F(SessionEndTest, AGameWithoutAFileIsKeptAndOfferedNextTime) {
    PlayOneSwap();
    const std::vector<puzzle::PuzzleTile> played = dlg->Game().Tiles();
    const std::uint32_t moves = dlg->Game().Points().moves;
    platform::EndSession(nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_TRUE(platform::FileExists(puzzle::AutosavePath()));
    platform::ResetSessionEndForTesting();

    // The next window asks; Yes brings the game back as it was, to be continued.
    for (int answer : {platform::IDYES, platform::IDNO}) {
        SCOPED_TRACE(answer);
        Answers answers;
        answers.queue = {answer};
        puzzle::CPuzzleDlg next;
        next.Create();
        QApplication::processEvents();
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0], "Continue the last game?");
        EXPECT_FALSE(platform::FileExists(puzzle::AutosavePath()));
        if (answer == platform::IDYES) {
            EXPECT_EQ(next.Game().Tiles(), played);
            EXPECT_EQ(next.Game().Points().moves, moves);
            EXPECT_TRUE(next.Game().LoadedPending());
            EXPECT_TRUE(next.Game().Dirty());
            EXPECT_EQ(next.Sheet().GamePage().Button(Page::IDC_START)->text(), "&Restart");
            next.setWindowModality(Qt::ApplicationModal);
            // Kept again at the next end, as nothing else holds it.
            platform::EndSession(nullptr);
            QApplication::processEvents();
            EXPECT_TRUE(platform::FileExists(puzzle::AutosavePath()));
            platform::ResetSessionEndForTesting();
        } else {
            EXPECT_EQ(next.Game().CountInPlace(), 4);
            EXPECT_FALSE(next.Game().Dirty());
        }
        next.Game().SetDirty(false);
    }
    // Nothing kept, nothing asked.
    Answers answers;
    puzzle::CPuzzleDlg quiet;
    quiet.Create();
    QApplication::processEvents();
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(app::Translator().Translate("Continue the last game?", app::kGerman), "Das letzte Spiel fortsetzen?");
}

TEST_F(SessionEndTest, AGameWithAFileIsSavedThereAtomically) {
    Answers answers;
    PlayOneSwap();
    const std::string path = testenv::MakeTempDir("end") + "mine.puz";
    puzzle::SetFileChooser([&](QWidget*, bool) { return path; });
    page().Save();
    ASSERT_EQ(dlg->Game().GamePath(), path);
    const std::string before = testenv::ReadFile(path);
    dlg->Game().AddSecond();
    dlg->Game().SetDirty(true);
    // The close question is open when the end comes.
    answers.during = [&] {
        answers.during = nullptr;
        platform::EndSession(nullptr);
    };
    dlg->CloseWindow();
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Game().Dirty());
    EXPECT_NE(testenv::ReadFile(path), before);
    puzzle::CPuzzleGame reread;
    ASSERT_TRUE(reread.LoadGame(path));
    EXPECT_EQ(reread.Elapsed(), dlg->Game().Elapsed());
    EXPECT_FALSE(platform::FileExists(puzzle::AutosavePath()));
}

// The name question open at the end: the score goes in with the name typed so far, the list
// does not open, and the file is written.
TEST_F(SessionEndTest, TheNameTypedSoFarIsKeptAndNoListOpens) {
    bool heldUp = false;
    {
        puzzle::CHighScoreDlg list(nullptr, 2);
        QTimer::singleShot(0, [&] {
            auto* ask = dynamic_cast<puzzle::CNameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(ask, nullptr);
            ask->Edit()->setText("Half Na");
            platform::EndSession(nullptr);
        });
        // Only a dialog that wrongly waits for an answer meets this.
        QTimer guard;
        guard.setInterval(5000);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                heldUp = true;
                static_cast<QDialog*>(w)->reject();
            }
        });
        guard.start();
        EXPECT_TRUE(list.EnterScore(17, 2));
        EXPECT_EQ(list.Data().Entries(2)[0].name, "Half Na");
        // A dialog opened after the end closes by itself.
        QDialog late;
        late.exec();
    }
    EXPECT_FALSE(heldUp);
    puzzle::CHighScoreData written;
    ASSERT_EQ(written.Load(puzzle::CHighScoreData::FilePath()), puzzle::CHighScoreData::FileState::Whole);
    EXPECT_EQ(written.Entries(2)[0].name, "Half Na");
    EXPECT_EQ(written.Entries(2)[0].moves, 17u);
}

// The tiles' tooltip is red or green, and the program's other tooltips keep their own look.
TEST_F(PuzzleWindowTest, TileTooltipsKeepTheirColoursToThemselves) {
    const QPalette before = QToolTip::palette();
    Click(Page::IDC_START);
    puzzle::CPuzzlePeace* tile = dlg->Tile(0);
    for (int twice = 0; twice < 2; ++twice) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), tile->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tile, &help);
    }
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), before.color(QPalette::ToolTipBase));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), before.color(QPalette::ToolTipText));
    const auto tips = tile->findChildren<QLabel*>();
    ASSERT_EQ(tips.size(), 1);
    QLabel* tip = tips.first();
    EXPECT_TRUE(tip->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), "False");
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), QColor(128, 0, 0));
    EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), QColor(255, 255, 192));
    EXPECT_EQ(tip->grab().toImage().pixelColor(2, 2), QColor(128, 0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile, &leave);
    EXPECT_FALSE(tip->isVisible());

    // A panel button's tooltip afterwards shows in the program's own colours.
    skin::CSkinButton* save = page().SmallButton(Page::IDC_SAVE);
    QToolTip::showText(save->mapToGlobal(QPoint(3, 3)), "plain", save);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), before.color(QPalette::ToolTipBase));
    QToolTip::hideText();
}

TEST_F(PuzzleWindowTest, ClosingAChangedGameOffersToSave) {
    Answers answers;
    Click(Page::IDC_START);
    const auto home = dlg->Game().Tiles()[2].HomeCell();
    dlg->Game().Drop(2, {home.x + 5, home.y + 5});
    answers.queue = {platform::IDNO};
    dlg->CloseWindow();
    EXPECT_EQ(answers.asked.back(), "Do you want to save this game");
    EXPECT_FALSE(dlg->isVisible());
}

// Game over with a new high score: the name question is a modal question, and the list then
// opens without holding the panel up; the puzzle window's game has ended meanwhile.
TEST_F(PuzzleWindowTest, AtGameOverTheNameIsAskedAndTheListOpensWithoutWaiting) {
    Answers answers;
    page().SetScoreEntry(nullptr);
    Click(Page::IDC_START);
    bool asked = false;
    // Once "Game over" is answered, the name question's own loop answers it.
    answers.during = [&] {
        QTimer::singleShot(0, [&] {
            auto* ask = dynamic_cast<puzzle::CNameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(ask, nullptr);
            asked = true;
            ask->Edit()->setText("Quick Solver");
            ask->accept();
        });
    };
    Solve();
    ASSERT_TRUE(asked);
    EXPECT_EQ(answers.asked, std::vector<std::string>{"Game over"});
    EXPECT_FALSE(dlg->Game().Running());
    QPointer<puzzle::CHighScoreDlg> list = page().HighScores();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->List()->topLevelItem(0)->text(0), "Quick Solver");
    list->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }));
    puzzle::CHighScoreData written;
    ASSERT_EQ(written.Load(puzzle::CHighScoreData::FilePath()), puzzle::CHighScoreData::FileState::Whole);
    EXPECT_EQ(written.Entries(dlg->Game().Mode())[0].name, "Quick Solver");
}

// The rules show whole, without a scroll bar, in both languages. They open without holding
// the panel up, once however often the button is pressed, and go when closed.
TEST_F(PuzzleWindowTest, TheRulesFitWithoutAScrollBar) {
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        std::optional<testenv::GermanUser> user;
        if (german) user.emplace();
        Click(Page::IDC_RULES);
        Click(Page::IDC_RULES);
        QPointer<QDialog> dialog = page().Rules();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->windowModality(), Qt::NonModal);
        EXPECT_EQ(dlg->findChildren<QTextEdit*>().size(), 1);
        auto* text = dialog->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(dialog->windowTitle(), german ? "Spielregeln..." : "Rules...");
        EXPECT_EQ(text->toPlainText().section('\n', 0, 0), german ? "Spielregel Lumo Puzzle" : " Rules Lumo Puzzle");
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
        // And no taller than the text: the dialog fits on a screen.
        const int textHeight = static_cast<int>(text->document()->size().height());
        EXPECT_GT(textHeight, 100);
        EXPECT_LE(text->height(), textHeight + 10);
        dialog->accept();
        EXPECT_FALSE(dialog->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

// The high-score list opens without holding the panel up, once however often the button is
// pressed, and goes when closed.
TEST_F(PuzzleWindowTest, TheHighScoreListOpensOnceAndGoesWhenClosed) {
    Click(Page::IDC_HIGHSCORE);
    Click(Page::IDC_HIGHSCORE);
    QPointer<puzzle::CHighScoreDlg> list = page().HighScores();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_NE(list->windowModality(), Qt::NonModal);
    EXPECT_EQ(dlg->findChildren<puzzle::CHighScoreDlg*>().size(), 1);
    EXPECT_EQ(list->List()->topLevelItemCount(), 10);
    // A second OK while the list still shows (fading out) ends it once.
    int finished = 0;
    QObject::connect(list, &QDialog::finished, [&] { ++finished; });
    list->accept();
    if (list->isVisible()) list->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }));
    EXPECT_FALSE(list->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(platform::FileExists(puzzle::CHighScoreData::FilePath()));
}

// The open dialog's columns show their contents whole, and its filters speak the user's
// language.
TEST_F(PuzzleWindowTest, TheOpenDialogShowsItsColumnsWhole) {
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        std::optional<testenv::GermanUser> user;
        if (german) user.emplace();
        QStringList filters;
        std::vector<std::pair<int, int>> columns;  // width shown, width wanted
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            dialog->setViewMode(QFileDialog::Detail);
            dialog->setDirectory(QString::fromStdString(testenv::Root()));
            QApplication::processEvents();
            for (int column = 1; column < view->header()->count(); ++column)
                if (!view->header()->isSectionHidden(column))
                    columns.push_back({view->header()->sectionSize(column),
                                       std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                                view->header()->sectionSizeHint(column))});
            dialog->reject();
        });
        page().SmallButton(Page::IDC_OPEN)->click();
        EXPECT_EQ(filters, (QStringList{"Puzzle (*.puz)", german ? "Alle Dateien (*)" : "All Files (*)"}));
        ASSERT_FALSE(columns.empty());
        for (const auto& [shown, wanted] : columns) EXPECT_GE(shown, wanted);
    }
}

TEST(HighScoreDialogs, DateFollowsTheLanguageAndTheNameNeedsText) {
    const std::int64_t date = 1700000000;
    std::tm tm{};
    const std::time_t t = date;
    localtime_r(&t, &tm);
    char english[32], german[32];
    std::strftime(english, sizeof english, "%m/%d/%Y %H:%M", &tm);
    std::strftime(german, sizeof german, "%d.%m.%Y %H:%M", &tm);
    EXPECT_EQ(puzzle::CHighScoreDlg::FormatDate(date, app::kEnglish), english);
    EXPECT_EQ(puzzle::CHighScoreDlg::FormatDate(date, app::kGerman), german);

    puzzle::CNameDlg ask(nullptr, "Ann");
    EXPECT_TRUE(ask.OkButton()->isEnabled());
    ask.Edit()->clear();
    EXPECT_FALSE(ask.OkButton()->isEnabled());
    ask.Edit()->setText(QString(30, 'x'));
    EXPECT_EQ(ask.Edit()->text().size(), 22);
    EXPECT_TRUE(ask.OkButton()->isEnabled());
    // The field is read out under its label.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(ask.Edit())->text(QAccessible::Name), "Your name:");
}

TEST(HighScoreDialogs, AQualifyingScoreIsEnteredAndWrittenEvenOnCancel) {
    {
        puzzle::CHighScoreDlg scores(nullptr, 1);
        scores.SetShowModally(false);
        scores.SetNameAsker([](std::string& name) {
            EXPECT_FALSE(name.empty());
            return false;  // cancelled: the preset name stays
        });
        EXPECT_FALSE(scores.EnterScore(999, 1));
        EXPECT_TRUE(scores.EnterScore(12, 1));
        EXPECT_EQ(scores.List()->topLevelItem(0)->text(1), "12");
    }
    puzzle::CHighScoreData data;
    ASSERT_EQ(data.Load(puzzle::CHighScoreData::FilePath()), puzzle::CHighScoreData::FileState::Whole);
    EXPECT_EQ(data.Entries(1)[0].moves, 12u);
}

// A damaged file is kept aside and the user told once; the list closes onto a fresh file.
TEST(HighScoreDialogs, ADamagedFileIsKeptAsideAndTheUserToldOnce) {
    const std::string path = puzzle::CHighScoreData::FilePath();
    testenv::WriteFile(path, std::string("\x03Ann\x02", 5));
    MessageBoxRecorder boxes;
    std::string keptAs;
    {
        puzzle::CHighScoreDlg scores(nullptr, 0);
        keptAs = scores.Data().KeptAs();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Texts()[0].find(path), std::string::npos);
        EXPECT_NE(boxes.Texts()[0].find(keptAs), std::string::npos);
        EXPECT_EQ(scores.List()->topLevelItem(0)->text(1), "999");
    }
    EXPECT_EQ(testenv::ReadFile(keptAs), std::string("\x03Ann\x02", 5));
    puzzle::CHighScoreData written;
    EXPECT_EQ(written.Load(path), puzzle::CHighScoreData::FileState::Whole);
    { puzzle::CHighScoreDlg scores(nullptr, 0); }
    EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace

namespace {

TEST(PuzzleWindowKeys, EscapeClosesThroughTheSaveQuestion) {
    auto* dlg = new puzzle::CPuzzleDlg;
    dlg->Create();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlg, &escape);
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    delete dlg;
}

TEST(PuzzleWindowKeys, EnterClosesTheWindow) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* dlg = new puzzle::CPuzzleDlg;
        dlg->Create();
        QKeyEvent enter(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(dlg, &enter);
        QApplication::processEvents();
        EXPECT_FALSE(dlg->isVisible()) << key;
        delete dlg;
    }
}

TEST(PuzzleWindowGlyph, TheCloseGlyphIsDrawnPushedByThePressThatCloses) {
    auto* dlg = new puzzle::CPuzzleDlg;
    dlg->Create();
    const QRect glyph = puzzle::CPuzzleDlg::kCloseGlyph;
    const QImage before = dlg->grab(glyph).toImage();
    const QPointF at = QPointF(glyph.center());
    QMouseEvent press(QEvent::MouseButtonPress, at, dlg->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dlg, &press);
    // Still open: the close runs once the press has been handled.
    ASSERT_TRUE(dlg->isVisible());
    const QImage pushed = dlg->grab(glyph).toImage();
    EXPECT_NE(pushed, before);
    // Sunken: dark top-left edge, light bottom-right edge.
    EXPECT_LT(qGray(pushed.pixel(glyph.width() / 2, 0)), qGray(pushed.pixel(glyph.width() / 2, glyph.height() - 1)));
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    delete dlg;
}

// The board's command opens the window over the board and returns at once; the command again
// brings the open window back, and its end is reported before it goes.
TEST(PuzzleWindowOpening, OpensOnceOverTheBoardAndReportsItsEnd) {
    QWidget board;
    board.show();
    std::vector<bool> reports;
    auto report = [&](bool open) { reports.push_back(open); };
    QPointer<puzzle::CPuzzleDlg> first = puzzle::OpenPuzzleWindow(&board, report);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(puzzle::OpenPuzzleWindow(&board, report), first.data());
    EXPECT_EQ(board.findChildren<puzzle::CPuzzleDlg*>().size(), 1);
    EXPECT_EQ(reports, std::vector<bool>{true});
    first->CloseWindow();
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Closed, the command opens a new one.
    QPointer<puzzle::CPuzzleDlg> second = puzzle::OpenPuzzleWindow(&board, report);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    second->CloseWindow();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
}

TEST(PuzzleWindowCommands, Command109TogglesStartingWithTheSession) {
    auto* dlg = new puzzle::CPuzzleDlg;
    dlg->Create();
    const bool was = platform::IsAutostartOn();
    dlg->SendMessage(platform::WM_COMMAND, puzzle::CPuzzleDlg::ID_AUTOSTART);
    EXPECT_NE(platform::IsAutostartOn(), was);
    dlg->SendMessage(platform::WM_COMMAND, puzzle::CPuzzleDlg::ID_AUTOSTART);
    EXPECT_EQ(platform::IsAutostartOn(), was);
    delete dlg;
}

// The game only says which sound; the window plays it through the desktop's player, and
// plays nothing while sounds are off.
TEST(PuzzleWindowSounds, TheWindowPlaysTheSoundsTheGameAsksFor) {
    auto player = std::make_shared<platform::FakeSoundPlayer>();
    platform::SetSoundPlayer(player);
    settings::Write(settings::kPuzzleSizeSelection, 4);
    auto* dlg = new puzzle::CPuzzleDlg;
    dlg->Create();
    auto& game = dlg->Game();
    platform::SeedRandom(5);
    game.Shuffle();
    game.SetRunning(true);
    for (int sound : {1, 0}) {
        settings::Write(settings::kSound, sound);
        {
            std::lock_guard lock(player->mutex);
            player->played.clear();
        }
        game.Undo();  // nothing to take back yet on the first round: no sound
        const auto home = game.Tiles()[0].HomeCell();
        game.Drop(0, {home.x + 5, home.y + 5});
        game.Undo();
        std::lock_guard lock(player->mutex);
        if (sound)
            EXPECT_EQ(player->played,
                      (std::vector<int>{puzzle::CPuzzleGame::kSoundGain, puzzle::CPuzzleGame::kSoundUndo}));
        else
            EXPECT_TRUE(player->played.empty());
    }
    game.SetDirty(false);
    delete dlg;
    platform::SetSoundPlayer(nullptr);
}

}  // namespace

namespace {

class PuzzleKeyboardTest : public PuzzleWindowTest {
protected:
    void Key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dlg->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    // The cursor walks with the arrow keys to the cell whose top-left corner is `cell`.
    void WalkTo(puzzle::PuzzlePoint cell) {
        const auto& home = dlg->Game().Tiles().front().home;
        const QPoint want((cell.x - puzzle::kBoardOrigin) / home.Width(),
                          (cell.y - puzzle::kBoardOrigin) / home.Height());
        while (dlg->Cursor().x() < want.x()) Key(Qt::Key_Right);
        while (dlg->Cursor().x() > want.x()) Key(Qt::Key_Left);
        while (dlg->Cursor().y() < want.y()) Key(Qt::Key_Down);
        while (dlg->Cursor().y() > want.y()) Key(Qt::Key_Up);
    }
    int CursorTile() {
        for (auto* tile : TileWindows())
            if (tile->HasCursor()) return tile->Id();
        return -1;
    }
};

}  // namespace

TEST_F(PuzzleKeyboardTest, TabReachesThePlayAreaAndThePanelsButtons) {
    dlg->show();
    QApplication::setActiveWindow(dlg);
    EXPECT_EQ(CursorTile(), -1);  // nothing of the keyboard shows for a mouse user
    std::vector<QWidget*> seen;
    button(Page::IDC_START)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlg->PlayArea(), button(Page::IDC_START), button(Page::IDC_HIGHSCORE), button(Page::IDC_RULES),
             page().SmallButton(Page::IDC_NEW), page().SmallButton(Page::IDC_OPEN)})
        EXPECT_NE(std::find(seen.begin(), seen.end(), w), seen.end()) << (w ? w->metaObject()->className() : "null");
    // Reached with Tab, the play area shows its cursor on the top-left tile.
    dlg->PlayArea()->clearFocus();
    while (QApplication::focusWidget() != dlg->PlayArea()) Key(Qt::Key_Tab);
    EXPECT_EQ(dlg->Cursor(), QPoint(0, 0));
    EXPECT_EQ(CursorTile(), 0);
    // The pages' tabs, reached with Tab, mark the chosen tab in the panel's green.
    QTabBar* tabs = dlg->Sheet().tabBar();
    tabs->clearFocus();
    const QImage tabsRest = tabs->grab().toImage();
    tabs->setFocus(Qt::TabFocusReason);
    const QImage tabsFocused = tabs->grab().toImage();
    EXPECT_NE(tabsFocused, tabsRest);
    const QRect chosen = tabs->tabRect(0);
    EXPECT_EQ(tabsFocused.pixelColor(chosen.left() + 3, chosen.center().y()), QColor(0, 102, 39));
    // A flat button reached with Tab shows its hover face as its mark.
    auto* newButton = page().SmallButton(Page::IDC_NEW);
    newButton->clearFocus();
    const QImage rest = newButton->grab().toImage();
    newButton->setFocus(Qt::TabFocusReason);
    EXPECT_NE(newButton->grab().toImage(), rest);
}

TEST_F(PuzzleKeyboardTest, ArrowsAndSpaceSwapTilesWithTheCountersUndoAndTheEnd) {
    Answers answers;
    auto player = std::make_shared<platform::FakeSoundPlayer>();
    platform::SetSoundPlayer(player);
    settings::Write(settings::kSound, 1);
    dlg->show();
    QApplication::setActiveWindow(dlg);
    auto& game = dlg->Game();
    platform::SeedRandom(5);
    Click(Page::IDC_START);
    ASSERT_TRUE(game.Running());
    dlg->PlayArea()->setFocus(Qt::TabFocusReason);
    // The cursor stays on the board.
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up}) Key(k);
    EXPECT_EQ(dlg->Cursor(), QPoint(0, 0));
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(dlg->Cursor(), QPoint(1, 1));

    // Space twice on one tile picks it up and puts it down: no move.
    const int under = CursorTile();
    Key(Qt::Key_Space);
    EXPECT_EQ(dlg->PickedTile(), under);
    EXPECT_TRUE(dlg->Tile(under)->Picked());
    Key(Qt::Key_Space);
    EXPECT_EQ(dlg->PickedTile(), -1);
    // Escape puts a picked tile down and leaves the window open.
    Key(Qt::Key_Space);
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dlg->PickedTile(), -1);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(game.Points().moves, 0u);

    // Tile 0 carried to its home cell: the same swap as a drag, with its sound and undo.
    WalkTo(game.Tiles()[0].cell);
    Key(Qt::Key_Space);
    ASSERT_EQ(dlg->PickedTile(), 0);
    WalkTo(game.Tiles()[0].HomeCell());
    Key(Qt::Key_Space);
    EXPECT_TRUE(game.Tiles()[0].InPlace());
    EXPECT_EQ(game.Points().moves, 1u);
    EXPECT_TRUE(game.CanUndo());
    EXPECT_EQ(page().Counter(Page::IDC_MOVES)->Text(), "0001");
    {
        std::lock_guard lock(player->mutex);
        EXPECT_EQ(player->played.size(), 1u);
    }
    // A tile in place cannot be picked up.
    Key(Qt::Key_Space);
    EXPECT_EQ(dlg->PickedTile(), -1);

    // The rest of the board from the keyboard, to the end of the game.
    for (int guard = 0; guard < 8 && game.Running(); ++guard)
        for (int i = 0; i < static_cast<int>(game.Tiles().size()); ++i)
            if (!game.Tiles()[static_cast<size_t>(i)].InPlace()) {
                WalkTo(game.Tiles()[static_cast<size_t>(i)].cell);
                Key(Qt::Key_Space);
                WalkTo(game.Tiles()[static_cast<size_t>(i)].HomeCell());
                Key(Qt::Key_Space);
                break;
            }
    EXPECT_EQ(game.CountInPlace(), 4);
    QApplication::processEvents();  // the panel hears of the end from the event loop
    EXPECT_FALSE(game.Running());
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back(), "Game over");
    EXPECT_EQ(scores.size(), 1u);
    // After the game nothing can be picked up.
    Key(Qt::Key_Space);
    EXPECT_EQ(dlg->PickedTile(), -1);
    platform::SetSoundPlayer(nullptr);
}

// A screen reader's view of the board: a table named "Puzzle board" whose cells are the
// tiles where they stand, row by row, each named by its place and whether it is in place;
// the picked tile is selected, the one under the cursor focused. The tiles are no children
// of the window besides.
TEST_F(PuzzleKeyboardTest, TheBoardIsATableOfTilesNamedByTheirPlace) {
    Answers answers;
    dlg->show();
    QApplication::setActiveWindow(dlg);
    auto& game = dlg->Game();
    platform::SeedRandom(5);
    Click(Page::IDC_START);
    ASSERT_TRUE(game.Running());
    dlg->PlayArea()->setFocus(Qt::TabFocusReason);

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(dlg->PlayArea());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->role(), QAccessible::Table);
    EXPECT_EQ(board->text(QAccessible::Name), "Puzzle board");
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(table->columnCount(), 2);
    ASSERT_EQ(board->childCount(), 4);
    // Each cell is the tile standing there; its name and where it belongs follow the game.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(testing::Message() << row << ", " << column);
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(board->child(row * 2 + column), cell);
            EXPECT_EQ(board->indexOfChild(cell), row * 2 + column);
            EXPECT_EQ(cell->parent(), board);
            auto* tile = dynamic_cast<puzzle::CPuzzlePeace*>(cell->object());
            ASSERT_NE(tile, nullptr);
            const puzzle::PuzzleTile& t = game.Tiles()[static_cast<size_t>(tile->Id())];
            EXPECT_EQ(t.cell, (puzzle::PuzzlePoint{14 + column * 320, 14 + row * 240}));
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name),
                      QString("Row %1, column %2: not in place").arg(row + 1).arg(column + 1));
            EXPECT_EQ(cell->text(QAccessible::Description),
                      QString("Belongs in row %1, column %2").arg(t.home.top / 240 + 1).arg(t.home.left / 320 + 1));
            ASSERT_NE(cell->tableCellInterface(), nullptr);
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg);
    for (int i = 0; i < window->childCount(); ++i)
        EXPECT_EQ(dynamic_cast<puzzle::CPuzzlePeace*>(window->child(i)->object()), nullptr);

    // The cursor's tile has the focus; Space selects it, a second Space on it lets it go.
    Key(Qt::Key_Right);
    QAccessibleInterface* cursor = table->cellAt(0, 1);
    EXPECT_EQ(board->focusChild(), cursor);
    EXPECT_TRUE(cursor->state().focused);
    EXPECT_FALSE(table->cellAt(0, 0)->state().focused);
    EXPECT_FALSE(cursor->state().selected);
    Key(Qt::Key_Space);
    EXPECT_TRUE(cursor->state().selected);
    EXPECT_EQ(table->selectedCells(), QList<QAccessibleInterface*>{cursor});
    Key(Qt::Key_Space);
    EXPECT_FALSE(cursor->state().selected);
    EXPECT_EQ(table->selectedCellCount(), 0);

    // Solved, every cell says so.
    Solve();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(board->child(i)->text(QAccessible::Name).endsWith(": in place")) << i;
}

// The counters are read out under their labels, with what they show.
TEST_F(PuzzleKeyboardTest, TheCountersAreReadUnderTheirLabels) {
    dlg->show();
    platform::SeedRandom(5);
    Click(Page::IDC_START);
    dlg->PlayArea()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    ASSERT_EQ(dlg->Game().Points().moves, 1u);
    const struct {
        int id;
        const char* label;
    } counters[] = {{Page::IDC_TIME, "Time:"}, {Page::IDC_MOVES, "Moves:"}, {Page::IDC_TRUEFALSE, "True / False"}};
    for (const auto& c : counters) {
        SCOPED_TRACE(c.label);
        puzzle::CCounterStatic* counter = page().Counter(c.id);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(counter);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), counter->Text());
        const auto labels = read->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), c.label);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page().Counter(Page::IDC_MOVES))->text(QAccessible::Name), "0001");
}
