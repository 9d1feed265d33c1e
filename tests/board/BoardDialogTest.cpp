#include "board/LumoDesklyDlg.h"
#include "organiser/ui/NoteEdit.h"

#include "app/LumoDesklyApp.h"
#include "app/WindowPosition.h"
#include "board/BoardMenu.h"
#include "organiser/ui/NoteDlg.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/OleDateTime.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/shell/Autostart.h"
#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeSoundPlayer.h"
#include "puzzle/PictureUpdater.h"
#include "skin/AmigoloDlg.h"
#include "skin/SkinMenu.h"
#include "tests/board/OpenBoard.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QThread>

using namespace board;

namespace {

// The note windows on the desktop with the text; windows of an earlier board are hidden and
// wait for their deletion.
std::size_t NoteWindowsShowing(const QString& text) {
    std::size_t n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = dynamic_cast<organiser::CNoteDlg*>(w);
            note && note->isVisible() && note->TextEdit() && note->TextEdit()->toPlainText() == text)
            ++n;
    return n;
}

// One window with the text, once it has faded in.
bool NoteWindowShows(const QString& text) {
    testenv::WaitUntil([&] { return NoteWindowsShowing(text) != 0; }, 5000);
    return NoteWindowsShowing(text) == 1;
}

// The board's popup menu window while it is open; a closed one is hidden at once.
QWidget* OpenMenuWindow(QWidget& board) {
    for (QWidget* menu : board.findChildren<QWidget*>(skin::CSkinMenu::kWindowClass))
        if (menu->isVisible()) return menu;
    return nullptr;
}

// The menu fades in: its window shows a moment after the press.
QWidget* MenuWindowOpening(QWidget& board) {
    testenv::WaitUntil([&] { return OpenMenuWindow(board) != nullptr; }, 5000);
    return OpenMenuWindow(board);
}

void RightPress(QWidget& board, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(board.mapToGlobal(at)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&board, &e);
}

}  // namespace

TEST(BoardDialog, EmptyProfilePlacesTheBoardBottomRightAboveOtherWindows) {
    OpenBoard board;
    EXPECT_EQ(board.size(), QSize(517, 407));
    QRect work = app::PrimaryWorkArea();
    EXPECT_EQ(board.pos(), QPoint(work.right() + 1 - 20 - 517, work.bottom() + 1 - 407 - 50));
    EXPECT_TRUE(board.IsTopMost());
    EXPECT_TRUE(board.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(board.MenuState().sound);
    EXPECT_FALSE(board.mask().isEmpty());  // shaped by its region
}

TEST(BoardDialog, PositionOffEveryScreenIsCentredAndThePlaceIsStoredAtTheEnd) {
    platform::WriteProfileInt("CAmigoloDlg", "WndX", 30000);
    platform::WriteProfileInt("CAmigoloDlg", "WndY", 30000);
    {
        OpenBoard board;
        QRect screen = app::PrimaryScreenRect();
        EXPECT_EQ(board.pos(),
                  QPoint(screen.x() + (screen.width() - 517) / 2, screen.y() + (screen.height() - 407) / 2));
        board.move(40, 50);
    }
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "WndX", 0), 40);
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "WndY", 0), 50);
}

TEST(BoardDialog, TopMostToggleIsWrittenEachTime) {
    OpenBoard board;
    board.SendMessage(platform::WM_COMMAND, ID_TOPMOST, 0);
    EXPECT_FALSE(board.IsTopMost());
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "TopMost", -1), 0);
    EXPECT_FALSE(board.windowFlags() & Qt::WindowStaysOnTopHint);
    board.SendMessage(platform::WM_COMMAND, ID_TOPMOST, 0);
    EXPECT_TRUE(board.IsTopMost());
    EXPECT_EQ(platform::GetProfileInt("CAmigoloDlg", "TopMost", -1), 1);
    platform::WriteProfileInt("CAmigoloDlg", "TopMost", 1);
}

TEST(BoardDialog, TransfersAndTimersWaitForTheFirstPaint) {
    OpenBoard board;
    // Only the news strip runs before the board is on the screen.
    EXPECT_EQ(board.TimerElapse(TIMER_TICKER), 60);
    for (unsigned id : {TIMER_PICTURES, TIMER_FEEDS, TIMER_REMINDERS}) EXPECT_EQ(board.TimerElapse(id), -1) << id;
    board.repaint();
    ASSERT_TRUE(board.Started());
    EXPECT_EQ(board.TimerElapse(TIMER_PICTURES), 10000);
    EXPECT_NE(board.TimerElapse(TIMER_FEEDS), -1);
}

TEST(BoardDialog, StartTimersAndTheReminderTimerReArmsToTheNextMinute) {
    OpenBoard board;
    ASSERT_TRUE(board.Started());
    EXPECT_EQ(board.TimerElapse(TIMER_TICKER), 60);
    EXPECT_EQ(board.TimerElapse(TIMER_PICTURES), 10000);
    EXPECT_EQ(board.TimerElapse(TIMER_REMINDERS), 1000);
    testenv::SetLocalNow(2026, 12, 13, 10, 15, 42);
    board.Dispatch(platform::WM_TIMER, TIMER_REMINDERS, 0);
    EXPECT_EQ(board.TimerElapse(TIMER_REMINDERS), 18000);
    board.Dispatch(platform::WM_TIMER, TIMER_FEEDS, 0);
    EXPECT_EQ(board.TimerElapse(TIMER_FEEDS), 3600000);
    platform::Clock::Reset();
}

TEST(BoardDialog, ThePictureTimerRunsThePuzzlePictureCheckAndReArmsForADay) {
    // Nothing listens on port 1 of loopback: the due download starts and fails at once.
    platform::WriteProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:1");
    OpenBoard board;
    ASSERT_TRUE(board.Started());
    board.PuzzlePictures().Downloader().SetConnectRetries(0, std::chrono::milliseconds(0));
    board.Dispatch(platform::WM_TIMER, TIMER_PICTURES, 0);
    EXPECT_EQ(board.TimerElapse(TIMER_PICTURES), 86400000);
    ASSERT_TRUE(board.PuzzlePictures().WaitIdle(std::chrono::seconds(30)));
    EXPECT_FALSE(board.PuzzlePictures().Status().empty());
    EXPECT_NE(board.PuzzlePictures().Status(), "OK !");
    EXPECT_EQ(platform::GetProfileString("CLumoDesklyDlg", "strLastUpdate", "none"), "none");
}

// Each toggle inverts what the board read at its start and writes it at once: an empty
// profile starts both off, a stored "on" is turned off.
TEST(BoardDialog, ToggleCommandsWriteTheProfile) {
    {
        OpenBoard board;
        board.SendMessage(platform::WM_COMMAND, ID_SOUND, 0);
        EXPECT_TRUE(board.MenuState().sound);
        EXPECT_EQ(platform::GetProfileInt("CLumoDesklyDlg", "bSound", -1), 1);
        board.SendMessage(platform::WM_COMMAND, ID_NO_INTERNET, 0);
        EXPECT_EQ(platform::GetProfileInt("CLumoDesklyDlg", "bNoInetConnect", -1), 1);
        board.SendMessage(platform::WM_COMMAND, ID_SOUND, 0);
        EXPECT_FALSE(board.MenuState().sound);
        EXPECT_EQ(platform::GetProfileInt("CLumoDesklyDlg", "bSound", -1), 0);
    }
    platform::WriteProfileInt("CLumoDesklyDlg", "bSound", 1);
    {
        OpenBoard board;
        EXPECT_TRUE(board.MenuState().sound);
        board.SendMessage(platform::WM_COMMAND, ID_NO_INTERNET, 0);
        EXPECT_EQ(platform::GetProfileInt("CLumoDesklyDlg", "bNoInetConnect", -1), 0);
    }
    platform::WriteProfileInt("CLumoDesklyDlg", "bSound", 0);
}

// The home page has no fields: the ones of the note and birthday pages are made when a page
// first needs them, and leaving home before that stores nothing.
TEST(BoardDialog, ThePagesFieldsAreMadeWhenAPageFirstNeedsThem) {
    OpenBoard board;
    ASSERT_TRUE(board.Started());
    EXPECT_FALSE(board.windowIcon().isNull());               // set once the board is on the screen
    EXPECT_TRUE(board.Control(IDC_HYPERLINK)->isVisible());  // shown once the window is
    EXPECT_TRUE(board.findChildren<QTextEdit*>().isEmpty());
    EXPECT_TRUE(board.findChildren<QComboBox*>().isEmpty());
    board.SendMessage(platform::WM_COMMAND, ID_SIGN_CHOICE, 0);
    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    EXPECT_TRUE(board.findChildren<QTextEdit*>().isEmpty());
    organiser::CActionNotes notes;
    notes.LoadOrStartEmpty();
    EXPECT_FALSE(notes.HasEntries());

    board.SendMessage(platform::WM_COMMAND, ID_NEW_BIRTHDAY, 0);
    ASSERT_EQ(board.Page(), PageBirthdayEdit);
    EXPECT_EQ(board.findChildren<QTextEdit*>().size(), 1);
    auto* days = static_cast<QComboBox*>(board.Control(IDC_DAY));
    auto* period = static_cast<QComboBox*>(board.Control(IDC_REMINDER_PERIOD));
    EXPECT_EQ(days->count(), 31);
    EXPECT_GT(period->count(), 0);
    EXPECT_TRUE(days->isVisible());
    EXPECT_EQ(days->font(), app::ApplicationFont());
}

// A birthday's alarm asks the desktop's sound service for its wave while "bSound" is on,
// and for nothing while it is off; either way the card alarms.
TEST(BoardDialog, AnAlarmAsksForItsWaveOnlyWithSoundOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        auto sounds = std::make_shared<platform::FakeSoundPlayer>();
        platform::SetSoundPlayer(sounds);
        ASSERT_TRUE(platform::WriteProfileInt("CLumoDesklyDlg", "bSound", on ? 1 : 0));
        {
            // Born today: the same-day reminder is due at the first check.
            const platform::COleDateTime today = platform::COleDateTime::GetCurrentTime();
            organiser::CActionTimer birthdays;
            birthdays.StartEmpty();
            organiser::CActionEntry anna;
            anna.SetText("likes jazz_name_Anna");
            anna.date = platform::COleDateTime(1980, today.GetMonth(), today.GetDay(), 0, 0, 0);
            anna.notify = 0;
            birthdays.Add(anna);
            ASSERT_TRUE(birthdays.Save());
        }
        {
            OpenBoard board;
            ASSERT_TRUE(board.Started());
            const bool alarmed = testenv::WaitUntil(
                [] {
                    // Cards of an earlier board are hidden and wait for their deletion.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* card = dynamic_cast<organiser::CNoteDlg*>(w);
                            card && card->isVisible() && card->AlarmStarted())
                            return true;
                    return false;
                },
                10000);
            EXPECT_TRUE(alarmed);
            std::lock_guard lock(sounds->mutex);
            EXPECT_EQ(sounds->played, on ? std::vector<int>{175} : std::vector<int>{});
        }
        platform::SetSoundPlayer(nullptr);
        organiser::CActionTimer().DeleteFile();
    }
}

TEST(BoardDialog, ANoteWrittenOnTheBoardIsStoredWhenThePageIsLeft) {
    OpenBoard board;
    board.SendMessage(platform::WM_COMMAND, ID_NEW_NOTE, 0);
    ASSERT_EQ(board.Page(), PageNote);
    auto* edit = static_cast<QTextEdit*>(board.Control(IDC_ENTRY_TEXT));
    edit->setPlainText(QString::fromUtf8("Milch kaufen für Oma"));
    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    EXPECT_EQ(board.Page(), PageHome);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    organiser::CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.EntryCount(), 1);
    organiser::CActionEntry entry;
    ASSERT_TRUE(reread.HasEntries());
    ASSERT_TRUE(reread.Next(entry));
    EXPECT_EQ(entry.DisplayText(), "Milch kaufen f\xC3\xBCr Oma");
    entry.kind = reread.GetType();
    EXPECT_TRUE(NoteWindowShows("Milch kaufen f\xC3\xBCr Oma"));
}

// A note being written on the Note page is kept two seconds after typing stops, so that a
// crash loses nothing; leaving the page then opens its window once, and the file holds it once.
TEST(BoardDialog, ANoteOnTheNotePageIsKeptWhileWrittenAndBecomesOneNoteWhenLeft) {
    OpenBoard board;
    ASSERT_TRUE(board.Started());  // the stored entries' windows are open
    const std::string path = organiser::CActionDocument::DataFilePath("Notes");
    auto count = [&](const std::string& what) {
        const std::string file = testenv::ReadFile(path);
        std::size_t n = 0;
        for (std::size_t at = file.find(what); at != std::string::npos; at = file.find(what, at + 1)) ++n;
        return n;
    };
    // The store writes on a thread of its own: the file is read once it holds the text.
    auto written = [&](const std::string& what, std::size_t times) {
        return testenv::WaitUntil([&] { return count(what) == times; }, 10000);
    };
    board.SendMessage(platform::WM_COMMAND, ID_NEW_NOTE, 0);
    auto* edit = static_cast<QTextEdit*>(board.Control(IDC_ENTRY_TEXT));
    edit->setPlainText("draft");
    EXPECT_EQ(board.TimerElapse(CLumoDesklyDlg::TIMER_NOTE_DRAFT), 2000);
    board.Dispatch(platform::WM_TIMER, CLumoDesklyDlg::TIMER_NOTE_DRAFT, 0);
    EXPECT_TRUE(written("text=\"draft\"", 1));
    edit->setPlainText("draft two");
    board.Dispatch(platform::WM_TIMER, CLumoDesklyDlg::TIMER_NOTE_DRAFT, 0);
    EXPECT_TRUE(written("text=\"draft two\"", 1));
    EXPECT_EQ(count("<ENTRY"), 1u);
    EXPECT_EQ(NoteWindowsShowing("draft two"), 0u);  // still being written on the page

    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    EXPECT_TRUE(NoteWindowShows("draft two"));
    EXPECT_EQ(count("<ENTRY"), 1u);
    EXPECT_EQ(count("text=\"draft two\""), 1u);
    EXPECT_EQ(board.TimerElapse(CLumoDesklyDlg::TIMER_NOTE_DRAFT), -1);

    // Written, kept, then erased again: nothing is left of it, on the page or in the file.
    board.SendMessage(platform::WM_COMMAND, ID_NEW_NOTE, 0);
    edit->setPlainText("gone");
    board.Dispatch(platform::WM_TIMER, CLumoDesklyDlg::TIMER_NOTE_DRAFT, 0);
    EXPECT_TRUE(written("text=\"gone\"", 1));
    EXPECT_EQ(count("<ENTRY"), 2u);
    edit->clear();
    board.Dispatch(platform::WM_TIMER, CLumoDesklyDlg::TIMER_NOTE_DRAFT, 0);
    EXPECT_TRUE(written("<ENTRY", 1));
    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    EXPECT_TRUE(NoteWindowShows("draft two"));
    EXPECT_EQ(NoteWindowsShowing("gone") + NoteWindowsShowing(""), 0u);
    EXPECT_EQ(count("text=\"gone\""), 0u);
}

TEST(BoardDialog, ANoteOfSeveralLinesKeepsThemAndOpensOnTheDesktop) {
    OpenBoard board;
    board.SendMessage(platform::WM_COMMAND, ID_NEW_NOTE, 0);
    static_cast<QTextEdit*>(board.Control(IDC_ENTRY_TEXT))->setPlainText("Buy milk\n2 bottles");
    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    EXPECT_NE(
        testenv::ReadFile(organiser::CActionDocument::DataFilePath("Notes")).find("text=\"Buy milk_BR_2 bottles\""),
        std::string::npos);
    EXPECT_TRUE(NoteWindowShows("Buy milk\n2 bottles"));
}

TEST(BoardDialog, PagesShowTheirControlsOnTheRealBoard) {
    OpenBoard board;
    board.SendMessage(platform::WM_COMMAND, ID_NEW_BIRTHDAY, 0);
    for (int id : {IDC_ENTRY_TEXT, IDC_NAME, IDC_REMINDER_PERIOD, IDC_DAY, IDC_MONTH, IDC_YEAR})
        EXPECT_FALSE(board.Control(id)->isHidden()) << id;
    auto* name = static_cast<QLineEdit*>(board.Control(IDC_NAME));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(name->placeholderText(), "<Name>");  // a hint while the field is empty
    auto* days = static_cast<QComboBox*>(board.Control(IDC_DAY));
    EXPECT_EQ(days->count(), 31);
    auto* period = static_cast<QComboBox*>(board.Control(IDC_REMINDER_PERIOD));
    ASSERT_EQ(period->count(), 6);
    EXPECT_EQ(period->itemData(3).toInt(), 10080);
    board.SendMessage(platform::WM_COMMAND, ID_HOME, 0);
    for (int id : {IDC_ENTRY_TEXT, IDC_NAME, IDC_REMINDER_PERIOD, IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_BIRTHDAY_LIST})
        EXPECT_TRUE(board.Control(id)->isHidden()) << id;
}

TEST(BoardDialog, CommandsShowAHiddenBoardFirst) {
    OpenBoard board;
    const struct {
        unsigned command;
        BoardPage page;
    } cases[] = {{ID_NEW_NOTE, PageNote},
                 {ID_SIGN_CHOICE, PageSignChoice},
                 {ID_NEW_BIRTHDAY, PageBirthdayEdit},
                 {ID_HOME, PageHome}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        board.SendMessage(platform::WM_COMMAND, ID_TRAY, 0);
        EXPECT_FALSE(board.MenuState().boardVisible);
        EXPECT_EQ(board.SendMessage(platform::WM_COMMAND, c.command, 0), 1);
        EXPECT_TRUE(board.MenuState().boardVisible);
        EXPECT_EQ(board.Page(), c.page);
    }
    // The tray icon's double click toggles as the command does.
    board.SendMessage(CLumoDesklyDlg::WM_TRAY_NOTIFY, 100, platform::WM_LBUTTONDBLCLK);
    EXPECT_FALSE(board.MenuState().boardVisible);
    board.SendMessage(CLumoDesklyDlg::WM_TRAY_NOTIFY, 100, platform::WM_LBUTTONDBLCLK);
    EXPECT_TRUE(board.MenuState().boardVisible);
}

// Two control ids are taken and dropped; a number nobody handles is left to the default.
TEST(BoardDialog, OnlyTheQuietIdsAreTakenWithoutAnAction) {
    OpenBoard board;
    board.SendMessage(platform::WM_COMMAND, ID_SIGN_CHOICE, 0);
    for (const unsigned id : {ID_QUIET_FIRST_CONTROL, ID_QUIET_HIDDEN_LINK}) {
        EXPECT_EQ(board.SendMessage(platform::WM_COMMAND, id, 0), 1) << id;
        EXPECT_EQ(board.Page(), PageSignChoice);
        EXPECT_TRUE(board.MenuState().boardVisible);
    }
    for (const unsigned id : {1001u, 1002u, 1004u, 170u})
        EXPECT_EQ(board.SendMessage(platform::WM_COMMAND, id, 0), 0) << id;
}

// A right press on the board, and one on the tray icon while the board is hidden, opens the
// menu; closed from outside, it goes.
TEST(BoardDialog, RightClickOpensTheMenuForThePage) {
    OpenBoard board;
    ASSERT_EQ(OpenMenuWindow(board), nullptr);
    RightPress(board, QPoint(250, 300));
    QWidget* menu = MenuWindowOpening(board);
    ASSERT_NE(menu, nullptr);
    menu->close();
    EXPECT_EQ(OpenMenuWindow(board), nullptr);

    board.SendMessage(platform::WM_COMMAND, ID_TRAY, 0);
    ASSERT_FALSE(board.MenuState().boardVisible);
    board.SendMessage(CLumoDesklyDlg::WM_TRAY_NOTIFY, 100, platform::WM_RBUTTONDOWN);
    menu = MenuWindowOpening(board);
    ASSERT_NE(menu, nullptr);
    menu->close();
    EXPECT_EQ(OpenMenuWindow(board), nullptr);
}

TEST(BoardDialog, ANoteStillBeingWrittenIsKeptWhenTheProgramEnds) {
    {
        OpenBoard board;
        board.SendMessage(platform::WM_COMMAND, ID_NEW_NOTE, 0);
        static_cast<QTextEdit*>(board.Control(IDC_ENTRY_TEXT))->setPlainText("Not lost");
        board.SendMessage(platform::WM_COMMAND, ID_APP_EXIT, 0);
    }
    organiser::CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    organiser::CActionEntry entry;
    ASSERT_TRUE(reread.HasEntries());
    ASSERT_TRUE(reread.Next(entry));
    EXPECT_EQ(entry.DisplayText(), "Not lost");
}

// The menu's marks come from what is really there: the autostart entry on disk, the board
// hidden to the tray, the sound and top-most settings.
TEST(BoardDialog, MenuMarksFollowTheRealState) {
    // The menu is built from this state each time it opens.
    auto image = [](const BoardMenuState& state, unsigned command) {
        for (const auto& item : BuildBoardMenu(state))
            if (item.command == command) return item.image;
        return -2;
    };
    auto text = [](const BoardMenuState& state, unsigned command) {
        for (const auto& item : BuildBoardMenu(state))
            if (item.command == command) return item.text;
        return std::string("(missing)");
    };
    OpenBoard board;
    EXPECT_EQ(image(board.MenuState(), ID_AUTOSTART), -1);
    EXPECT_EQ(image(board.MenuState(), ID_SOUND), -1);
    EXPECT_EQ(image(board.MenuState(), ID_TOPMOST), kImageCheck);
    EXPECT_EQ(text(board.MenuState(), ID_TRAY), "&Minimize");

    // The entry appears on disk by other means than the menu: the mark follows the file.
    ASSERT_TRUE(platform::MakeFolder(platform::AutostartFolder(), 0700));
    testenv::WriteFile(platform::AutostartLinkPath(), "[Desktop Entry]\n");
    board.SendMessage(platform::WM_COMMAND, ID_SOUND, 0);
    board.SendMessage(platform::WM_COMMAND, ID_TOPMOST, 0);
    board.SendMessage(platform::WM_COMMAND, ID_TRAY, 0);
    ASSERT_FALSE(board.MenuState().boardVisible);
    EXPECT_EQ(image(board.MenuState(), ID_AUTOSTART), kImageCheck);
    EXPECT_EQ(image(board.MenuState(), ID_SOUND), kImageCheck);
    EXPECT_EQ(image(board.MenuState(), ID_TOPMOST), -1);
    EXPECT_EQ(text(board.MenuState(), ID_TRAY), "&Maximize");

    std::remove(platform::AutostartLinkPath().c_str());
    EXPECT_EQ(image(board.MenuState(), ID_AUTOSTART), -1);
}
