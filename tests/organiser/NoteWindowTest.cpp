// Entry windows on the desktop and their table: placement, storing, closing and the alarm.
#include "app/ErrorReport.h"
#include "organiser/Action.h"
#include "organiser/ui/BoardOrganiser.h"
#include "organiser/ui/NoteCascade.h"
#include "organiser/ui/NoteDlg.h"
#include "organiser/ui/NoteEdit.h"
#include "organiser/ui/NoteText.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/OleDateTime.h"
#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeShellOpen.h"
#include "platform/shell/fake/FakeWindowTree.h"
#include "platform/ui/QtMessageBox.h"
#include "skin/SkinBitmap.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"
#include "tests/support/WriteGate.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

using namespace organiser;

namespace {

std::string NotesFile() { return CActionDocument::DataFilePath("Notes"); }
std::string BirthdaysFile() { return CActionDocument::DataFilePath("Timer"); }

// Answers every message box with one result and counts them.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(int answer) {
        previous_ = platform::SetMessageBoxHandler([this, answer](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return answer;
        });
    }
    ~MessageBoxAnswer() { platform::SetMessageBoxHandler(previous_); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler previous_;
};

// A board in miniature: the two stores and the window table, wired as the board wires them.
class NoteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& e : std::filesystem::directory_iterator(testenv::ProgramFolder()))
            std::filesystem::remove_all(e.path());
        NoteCascade::Shared().Reset();
        MakeTable();
    }
    void TearDown() override {
        table_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Clock::Reset();
    }

    void MakeTable() {
        CNoteWindows::Hooks hooks;
        hooks.sendCommand = [this](platform::TypedCommand<std::string> command, const std::string& key) {
            commands_.push_back(command.id);
            EXPECT_TRUE(boardCommands_.Run(command.id, platform::CommandPayload(command, key)));
        };
        hooks.refillBirthdayList = [this] { ++refills_; };
        hooks.playSound = [this](int wave) { sounds_.push_back(wave); };
        table_ = std::make_unique<CNoteWindows>(std::move(hooks));
        table_->RegisterCommands(boardCommands_);
    }

    // A new note as the board's Note page adds it, with its window opened.
    CActionEntry AddNote(CActionNotes& store, const std::string& text, int x = -1, int y = -1) {
        CActionEntry entry;
        entry.SetText(text);
        entry.wndX = x;
        entry.wndY = y;
        store.Add(entry);
        entry.kind = store.GetType();
        entry.store = &store;
        store.Save();
        table_->Open(entry);
        store.FinishBackgroundSaves();  // a new window stores its place at once
        return entry;
    }

    CNoteDlg* Window(const CActionEntry& entry) { return table_->Find(CNoteWindows::EntryKey(entry)); }

    // Opens a window for every stored entry, as start-up does.
    void OpenStored(CAction& store) {
        ASSERT_TRUE(store.HasEntries());
        CActionEntry entry;
        while (store.Next(entry)) {
            entry.kind = store.GetType();
            entry.store = &store;
            table_->Open(entry);
        }
    }

    // The end of the program: windows store, then the file is written.
    void Shutdown(CAction& store) {
        table_->StoreAll();
        store.Save();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<CNoteWindows> table_;
    platform::CommandTable boardCommands_;  // the board's, as far as the table fills it
    std::vector<platform::UINT> commands_;
    std::vector<int> sounds_;
    int refills_ = 0;
};

}  // namespace

TEST(NoteCascade, StepsByFifteenAndStartsOverAtTheEdges) {
    const QSize note(146, 165);
    struct Step {
        QSize screen;
        QPoint place;
    };
    const std::vector<std::vector<Step>> cases = {
        {{{1280, 1024}, {10, 10}}, {{1280, 1024}, {25, 25}}, {{1280, 1024}, {40, 40}}},
        // 25 + 146 passes the right edge: that window starts over, the next one steps on.
        {{{1280, 1024}, {10, 10}}, {{170, 1024}, {10, 10}}, {{1280, 1024}, {25, 25}}},
        // 25 + 165 passes the bottom edge.
        {{{1280, 1024}, {10, 10}}, {{1280, 189}, {10, 10}}, {{1280, 1024}, {25, 25}}},
        // Exactly at the edges still fits.
        {{{1280, 1024}, {10, 10}}, {{171, 190}, {25, 25}}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        NoteCascade cascade;
        for (size_t i = 0; i < cases[c].size(); ++i)
            EXPECT_EQ(cascade.Next(note, cases[c][i].screen), cases[c][i].place) << "case " << c << " step " << i;
    }
}

TEST(NoteText, LineBreaksCrossTheWidgetBoundary) {
    struct Case {
        QString widget;
        std::string display;
    } cases[] = {
        {"Buy milk\n2 bottles", "Buy milk\r\n2 bottles"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {QString::fromUtf8("Grüße"), "Gr\xC3\xBC\xC3\x9F"
                                     "e"},
        // A line separator is a character of its own, kept as typed.
        {QString("a") + QChar(0x2028) + "b", "a\xE2\x80\xA8"
                                             "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromWidgetText(c.widget), c.display);
        EXPECT_EQ(ToWidgetText(c.display), c.widget);
    }
    // Older files kept bare line feeds ("&#10;"); they show as lines too.
    EXPECT_EQ(ToWidgetText("a\nb"), QString("a\nb"));
    EXPECT_EQ(FromWidgetText(QString("a") + QChar(0x2029) + "b"), "a\r\nb");
}

TEST_F(NoteWindowTest, NewNotesCascadeAndLieOnTheDesktop) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry first = AddNote(notes, "first");
    CActionEntry second = AddNote(notes, "second");
    CActionEntry placed = AddNote(notes, "placed", 300, 200);
    ASSERT_TRUE(Window(first) && Window(second) && Window(placed));
    EXPECT_EQ(Window(first)->pos(), QPoint(10, 10));
    EXPECT_EQ(Window(second)->pos(), QPoint(25, 25));
    EXPECT_EQ(Window(placed)->pos(), QPoint(300, 200));

    CNoteDlg* w = Window(first);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(146, 165));
    EXPECT_FALSE(w->mask().isEmpty());
    EXPECT_FALSE(w->mask().contains(QPoint(145, 164)));  // the turned-up corner is cut away
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowTitle().toStdString(), "Lumo Deskly 1.0NID:" + std::to_string(first.id));
    EXPECT_EQ(w->TextEdit()->toPlainText(), "first");
    EXPECT_TRUE(w->TitleText().empty());
    EXPECT_EQ(w->TextEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The text area stays inside the window and the close button shows its picture.
    EXPECT_TRUE(w->rect().contains(w->TextEdit()->geometry()));
    EXPECT_EQ(w->Control(CNoteDlg::IDC_CLOSE)->size(), QSize(16, 16));
    // A note has no e-card button, no link and no date label: it draws its date itself.
    EXPECT_EQ(w->Control(CNoteDlg::IDC_ECARD), nullptr);
    EXPECT_EQ(w->Control(CNoteDlg::IDC_DATE), nullptr);
    EXPECT_TRUE(w->findChildren<QLabel*>().isEmpty());

    // A second 143 for a key in the table opens nothing new.
    CActionEntry again = first;
    table_->Open(again);
    EXPECT_EQ(table_->Windows().size(), 3u);
    EXPECT_EQ(Window(first), w);
}

// Pictures and shapes are decoded once per program: a hundred notes hold one background, one
// rectangle list and one set of button pictures, not a hundred.
TEST_F(NoteWindowTest, NoteWindowsShareOneDecodedBackgroundShapeAndButtonPicture) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry first = AddNote(notes, "first");
    CActionEntry second = AddNote(notes, "second", 300, 200);
    CNoteDlg* a = Window(first);
    CNoteDlg* b = Window(second);
    ASSERT_TRUE(a && b && a->Background() && b->Background());
    EXPECT_EQ(a->Background(), b->Background());
    EXPECT_EQ(a->Background()->GetHandle().constBits(), b->Background()->GetHandle().constBits());
    EXPECT_EQ(a->Background()->GetWidth(), 146);
    const QRegion shapeA = a->mask(), shapeB = b->mask();
    ASSERT_GT(shapeA.rectCount(), 1);
    EXPECT_EQ(shapeA.begin(), shapeB.begin());  // the same rectangles, not an equal copy
    // The text field is transparent through its palette: a style sheet of its own would give
    // every window a style object and its caches.
    EXPECT_TRUE(a->TextEdit()->styleSheet().isEmpty());
    EXPECT_EQ(a->TextEdit()->palette().color(QPalette::Base).alpha(), 0);
    const QImage closeA = skin::LoadBitmapResource(152), closeB = skin::LoadBitmapResource(152);
    ASSERT_FALSE(closeA.isNull());
    EXPECT_EQ(closeA.constBits(), closeB.constBits());
}

TEST(NoteCascade, PassesOverTakenPlacesAndStaysInsideTheWorkArea) {
    NoteCascade cascade;
    const QSize note(146, 165);
    // A panel along the top: the cascade starts below it.
    const QRect area(0, 30, 400, 400);
    EXPECT_EQ(cascade.Next(note, area, {}), QPoint(10, 40));
    cascade.Reset();
    EXPECT_EQ(cascade.Next(note, area, {QPoint(10, 40), QPoint(25, 55)}), QPoint(40, 70));
    // Past the bottom it starts over, and still passes over what is taken.
    std::vector<QPoint> taken;
    cascade.Reset();
    for (int i = 0; i < 30; ++i) taken.push_back(cascade.Next(note, area, taken));
    std::set<std::pair<int, int>> distinct;
    for (QPoint p : taken) distinct.insert({p.x(), p.y()});
    const int places = (400 - 165 - 10) / 15 + 1;  // the cascade's places in this area
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(places));
    for (QPoint p : taken) EXPECT_TRUE(area.contains(QRect(p, note))) << p.x() << "," << p.y();
}

// A new note's cascade place is in the file as soon as its window is made, not only at the
// end; after the cascade starts over, the next note does not land on one already there.
TEST_F(NoteWindowTest, ANewNotesPlaceIsStoredAtOnceAndTheCascadeSkipsTakenPlaces) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry first = AddNote(notes, "first");
    CActionEntry second = AddNote(notes, "second");
    const std::string file = testenv::ReadFile(NotesFile());
    EXPECT_NE(file.find("text=\"first\" wndX=\"10\" wndY=\"10\""), std::string::npos) << file;
    EXPECT_NE(file.find("text=\"second\" wndX=\"25\" wndY=\"25\""), std::string::npos) << file;
    NoteCascade::Shared().Reset();  // as when the cascade has gone round the screen
    CActionEntry third = AddNote(notes, "third");
    EXPECT_EQ(Window(third)->pos(), QPoint(40, 40));
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"third\" wndX=\"40\" wndY=\"40\""), std::string::npos);
}

// A note stored where no screen shows it (a monitor since unplugged) comes back inside the
// screen's work area, and that place is stored; a note on the screen stays where it was.
// A window still open when the table goes is let go the way every window goes: hidden at
// once, deleted from the event loop, and it stores nothing more.
TEST_F(NoteWindowTest, AWindowOpenWhenTheTableGoesIsHiddenAndGoesLaterWithoutStoring) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "kept", 120, 80);
    const std::string before = testenv::ReadFile(NotesFile());
    QPointer<CNoteDlg> w = Window(entry);
    ASSERT_FALSE(w.isNull());
    w->TextEdit()->setPlainText("typed after the last store");
    table_.reset();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->HasTimer(CNoteDlg::TIMER_AUTOSAVE));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    notes.FinishBackgroundSaves();
    EXPECT_EQ(testenv::ReadFile(NotesFile()), before);
}

TEST_F(NoteWindowTest, ANoteStoredOffEveryScreenComesBackOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry lost = AddNote(notes, "lost", area.right() + 220, area.bottom() + 100);
    CActionEntry above = AddNote(notes, "above", 30, area.top() - 150);
    CActionEntry here = AddNote(notes, "here", 40, 50);
    CNoteDlg* w = Window(lost);
    ASSERT_TRUE(w);
    EXPECT_TRUE(area.contains(w->geometry())) << w->x() << "," << w->y();
    EXPECT_EQ(w->pos(), QPoint(area.right() + 1 - 146, area.bottom() + 1 - 165));
    EXPECT_EQ(Window(above)->pos(), QPoint(30, area.top()));
    EXPECT_EQ(Window(here)->pos(), QPoint(40, 50));
    CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry back;
    ASSERT_TRUE(reread.FindById(lost.id, back));
    EXPECT_EQ(QPoint(back.wndX, back.wndY), w->pos());
    ASSERT_TRUE(reread.FindById(above.id, back));
    EXPECT_EQ(QPoint(back.wndX, back.wndY), QPoint(30, area.top()));
}

TEST_F(NoteWindowTest, WithoutADesktopNoWindowIsMadeAndNothingIsStored) {
    auto tree = std::make_shared<platform::FakeWindowTree>();
    CNoteWindows::Hooks hooks;
    hooks.tree = tree;
    CNoteWindows table(std::move(hooks));
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry;
    entry.SetText("waits");
    notes.Add(entry);
    entry.kind = 2;
    entry.store = &notes;
    notes.Save();
    const std::string before = testenv::ReadFile(NotesFile());
    table.Open(entry);
    CNoteDlg* w = table.Find(CNoteWindows::EntryKey(entry));
    ASSERT_NE(w, nullptr);  // the table keeps the object
    EXPECT_FALSE(w->Created());
    EXPECT_FALSE(w->isVisible());
    table.StoreAll();
    notes.Save();
    EXPECT_EQ(testenv::ReadFile(NotesFile()), before);
}

TEST_F(NoteWindowTest, NoKeepsTheNoteYesDeletesIt) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry keep = AddNote(notes, "keep me");
    CActionEntry other = AddNote(notes, "other");
    const std::string before = testenv::ReadFile(NotesFile());
    {
        MessageBoxAnswer no(platform::IDNO);
        Window(keep)->OnCancel();
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], "Do you want to delete this note permanently?");
    }
    EXPECT_TRUE(Window(keep) && Window(keep)->isVisible());
    EXPECT_EQ(notes.EntryCount(), 2);
    EXPECT_EQ(testenv::ReadFile(NotesFile()), before);

    {
        MessageBoxAnswer yes(platform::IDYES);
        Window(keep)->OnCancel();
    }
    EXPECT_EQ(Window(keep), nullptr);
    EXPECT_EQ(commands_, std::vector<platform::UINT>{CNoteWindows::ID_NOTE_CLOSED});
    CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry found;
    EXPECT_FALSE(reread.FindById(keep.id, found));
    EXPECT_TRUE(reread.FindById(other.id, found));
    EXPECT_EQ(reread.EntryCount(), 1);
}

// On the real question box, Enter presses the safe answer: Escape then Enter, twice in a
// row, leaves the note, its store and its file as they were.
TEST_F(NoteWindowTest, EscapeThenEnterNeverDeletesTheNote) {
    struct RealBoxes {
        RealBoxes() : previous(platform::SetMessageBoxHandler(nullptr)) { platform::InstallQtMessageBoxHandler(); }
        ~RealBoxes() { platform::SetMessageBoxHandler(previous); }
        platform::MessageBoxHandler previous;
    } realBoxes;
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "keep me");
    const std::string before = testenv::ReadFile(NotesFile());
    std::vector<QString> defaults;
    for (int round = 0; round < 2; ++round) {
        CNoteDlg* w = Window(entry);
        ASSERT_TRUE(w) << "round " << round;
        QTimer::singleShot(0, [&defaults] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            defaults.push_back(box->defaultButton() ? box->defaultButton()->text().remove('&') : QString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(w->TextEdit(), Qt::Key_Escape);
    }
    ASSERT_TRUE(Window(entry));
    EXPECT_EQ(defaults, (std::vector<QString>{"No", "No"}));
    EXPECT_TRUE(Window(entry)->isVisible());
    EXPECT_EQ(notes.EntryCount(), 1);
    EXPECT_EQ(testenv::ReadFile(NotesFile()), before);
}

TEST_F(NoteWindowTest, EscapeAsksLikeTheCloseButtonAndEnterMakesANewLine) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "line");
    CNoteDlg* w = Window(entry);
    MessageBoxAnswer no(platform::IDNO);
    w->TextEdit()->setFocus();
    EXPECT_EQ(w->TextEdit()->textCursor().position(), 4);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w->TextEdit(), &enter);
    EXPECT_EQ(w->TextEdit()->toPlainText(), "line\n");
    EXPECT_TRUE(no.texts.empty());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->TextEdit(), &escape);
    EXPECT_EQ(no.texts.size(), 1u);
    EXPECT_TRUE(w->isVisible());

    // Enter on a note nobody has worked in yet goes into its text as well.
    CActionEntry untouched = AddNote(notes, "other", 300, 40);
    CNoteDlg* u = Window(untouched);
    ASSERT_FALSE(u->HasTextEdit());
    QKeyEvent enterWindow(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(u, &enterWindow);
    ASSERT_TRUE(u->HasTextEdit());
    EXPECT_EQ(u->TextEdit()->toPlainText(), "other\n");
}

TEST_F(NoteWindowTest, AMovedNoteKeepsItsPlaceAcrossARestart) {
    {
        CActionNotes notes;
        notes.LoadOrStartEmpty();
        CActionEntry entry = AddNote(notes, "moves", 40, 60);
        Window(entry)->move(333, 222);
        Shutdown(notes);
    }
    MakeTable();
    CActionNotes notes;
    ASSERT_TRUE(notes.Load());
    OpenStored(notes);
    ASSERT_EQ(table_->Windows().size(), 1u);
    EXPECT_EQ(table_->Windows().begin()->second->pos(), QPoint(333, 222));
}

namespace {

// Stored notes with their texts and places, written to the file; the entries as the table
// receives them.
std::vector<CActionEntry> StoreNotes(CActionNotes& notes, int count) {
    notes.StartEmpty();
    std::vector<CActionEntry> stored;
    for (int i = 0; i < count; ++i) {
        CActionEntry e;
        e.SetText("kept " + std::to_string(i));
        e.wndX = -1;
        e.wndY = -1;
        if (i % 2) {
            e.wndX = 20 + i;
            e.wndY = 30 + i % 200;
        }
        notes.Add(e);
        e.kind = notes.GetType();
        e.store = &notes;
        stored.push_back(e);
    }
    EXPECT_TRUE(notes.Save());
    return stored;
}

}  // namespace

// Start-up opens the stored entries' windows a few at a time from the event loop: none before
// the loop runs (the board paints first), then all of them in the stores' order; an entry
// deleted or given its window meanwhile is passed over.
TEST_F(NoteWindowTest, StoredEntriesOpenInBatchesFromTheEventLoopInTheirOrder) {
    CActionNotes notes;
    std::vector<CActionEntry> stored = StoreNotes(notes, 40);
    table_->OpenInBatches({&notes});
    EXPECT_TRUE(table_->Windows().empty());
    EXPECT_EQ(table_->Waiting(), 40u);
    ASSERT_TRUE(notes.DeleteById(stored[4].id));  // thrown away before its turn
    // Opened ahead of its turn (as a reminder's card is): it takes the first place.
    table_->Open(stored[6]);
    ASSERT_TRUE(testenv::WaitUntil([&] { return table_->Waiting() == 0; }, 30000));
    EXPECT_EQ(table_->Windows().size(), 39u);
    EXPECT_EQ(Window(stored[4]), nullptr);
    ASSERT_TRUE(Window(stored[6]) && Window(stored[0]) && Window(stored[2]));
    EXPECT_EQ(Window(stored[6])->pos(), QPoint(10, 10));
    EXPECT_EQ(Window(stored[0])->pos(), QPoint(25, 25));
    EXPECT_EQ(Window(stored[2])->pos(), QPoint(40, 40));
    EXPECT_EQ(Window(stored[1])->pos(), QPoint(21, 31));
    for (const CActionEntry& e : stored) {
        if (e.id == stored[4].id) continue;
        EXPECT_TRUE(Window(e) && Window(e)->isVisible()) << e.id;
    }
    // Asking again opens nothing twice.
    table_->OpenInBatches({&notes});
    ASSERT_TRUE(testenv::WaitUntil([&] { return table_->Waiting() == 0; }, 30000));
    EXPECT_EQ(table_->Windows().size(), 39u);
}

// The end of the program while windows are still being opened (shutdown, SIGTERM): the open
// windows store what they hold, the waiting entries stay as they are, nothing opens
// afterwards, and the file keeps every note.
TEST_F(NoteWindowTest, TheEndWhileWindowsOpenKeepsEveryNoteAndOpensNothingMore) {
    for (const bool anyOpen : {false, true}) {
        SCOPED_TRACE(anyOpen ? "some windows open" : "none open yet");
        MakeTable();
        CActionNotes notes;
        std::vector<CActionEntry> stored = StoreNotes(notes, 300);
        table_->OpenInBatches({&notes});
        if (anyOpen) {
            ASSERT_TRUE(testenv::WaitUntil([&] { return Window(stored[1]) != nullptr; }));
            Window(stored[1])->TextEdit()->setPlainText("kept 1, changed");
        }
        Shutdown(notes);
        EXPECT_EQ(table_->Waiting(), 0u);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_TRUE(table_->Windows().empty());

        CActionNotes reread;
        ASSERT_TRUE(reread.Load());
        EXPECT_EQ(reread.EntryCount(), 300);
        for (size_t i = 0; i < stored.size(); ++i) {
            CActionEntry e;
            ASSERT_TRUE(reread.FindById(stored[i].id, e)) << i;
            EXPECT_EQ(e.DisplayText(), anyOpen && i == 1 ? "kept 1, changed" : stored[i].DisplayText());
            if (i % 2) {
                EXPECT_EQ(QPoint(e.wndX, e.wndY), QPoint(stored[i].wndX, stored[i].wndY)) << i;
            }
        }
        notes.DeleteFile();
    }
}

TEST_F(NoteWindowTest, AnUnchangedNoteIsNotRewrittenAtShutdown) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry a = AddNote(notes, "a", 10, 10);
    CActionEntry b = AddNote(notes, "b", 30, 30);
    const std::string before = testenv::ReadFile(NotesFile());
    MakeTable();
    OpenStored(notes);
    Shutdown(notes);
    EXPECT_EQ(testenv::ReadFile(NotesFile()), before);

    // A changed note moves to the end of the file; the unchanged one stays where it was.
    MakeTable();
    OpenStored(notes);
    Window(a)->TextEdit()->setPlainText("a2");
    Shutdown(notes);
    const std::string after = testenv::ReadFile(NotesFile());
    EXPECT_LT(after.find("text=\"b\""), after.find("text=\"a2\""));
}

// The end of the program writes both files before any window leaves the screen: with
// thousands of windows the window system takes seconds to let them go, and a session that
// ends meanwhile must find everything saved.
TEST_F(NoteWindowTest, TheProgramsEndWritesTheFilesBeforeAnyWindowGoes) {
    {
        CActionNotes notes;
        notes.LoadOrStartEmpty();
        for (int i = 0; i < 3; ++i) {
            CActionEntry entry;
            entry.SetText("note " + std::to_string(i));
            entry.wndX = 40 + 30 * i;
            entry.wndY = 40;
            notes.Add(entry);
        }
        notes.Save();
    }
    CBoardOrganiser::Hooks hooks;
    hooks.sendCommand = [](platform::TypedCommand<std::string>, const std::string&) {};
    hooks.playSound = [](int) {};
    hooks.reminderTimer = [](unsigned) {};
    hooks.stopKeeping = [] {};
    CBoardOrganiser organiser(std::move(hooks));
    organiser.Load();
    organiser.OpenWindows();
    ASSERT_TRUE(testenv::WaitUntil([&] { return organiser.Windows().Waiting() == 0; }, 30000));
    ASSERT_EQ(organiser.Windows().Windows().size(), 3u);

    // Each window reads the notes file as it leaves the screen.
    std::vector<std::string> seenOnLeaving;
    struct OnHide : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) seen();
            return false;
        }
    } onHide;
    onHide.seen = [&] { seenOnLeaving.push_back(testenv::ReadFile(NotesFile())); };
    int x = 300;
    for (const auto& [key, window] : organiser.Windows().Windows()) {
        window->installEventFilter(&onHide);
        window->move(x += 40, 200);  // a new place, stored only by the end of the program
    }
    organiser.Shutdown(false);
    const std::string saved = testenv::ReadFile(NotesFile());
    EXPECT_NE(saved.find("wndX=\"340\""), std::string::npos) << saved;
    ASSERT_EQ(seenOnLeaving.size(), 3u);
    for (const std::string& seen : seenOnLeaving) EXPECT_EQ(seen, saved);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(NoteWindowTest, AMultiLineNoteIsStoredWithBreakMarksAndShowsItsLinesAgain) {
    {
        CActionNotes notes;
        notes.LoadOrStartEmpty();
        CActionEntry entry = AddNote(notes, "draft", 120, 80);
        CNoteDlg* w = Window(entry);
        w->TextEdit()->setPlainText("Buy milk\n2 bottles");
        // Typing stopped: the quiet store is due two seconds later.
        EXPECT_EQ(w->TimerElapse(CNoteDlg::TIMER_AUTOSAVE), 2000);
        w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
        EXPECT_FALSE(w->HasTimer(CNoteDlg::TIMER_AUTOSAVE));
        notes.FinishBackgroundSaves();  // the store's worker writes the file
        const std::string file = testenv::ReadFile(NotesFile());
        EXPECT_NE(file.find("text=\"Buy milk_BR_2 bottles\" wndX=\"120\" wndY=\"80\""), std::string::npos) << file;
        EXPECT_EQ(file.find("&#10;"), std::string::npos);
        table_.reset();  // killed: nothing more is stored
    }
    MakeTable();
    CActionNotes notes;
    ASSERT_TRUE(notes.Load());
    OpenStored(notes);
    ASSERT_EQ(table_->Windows().size(), 1u);
    EXPECT_EQ(table_->Windows().begin()->second->TextEdit()->toPlainText(), "Buy milk\n2 bottles");
}

TEST_F(NoteWindowTest, AFileWithLineFeedCharacterReferencesReadsBackAsLines) {
    testenv::WriteFile(
        NotesFile(),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATABASE><ENTRY _id_=\"1\" date=\"08/04/2006\" "
        "text=\"one&#10;two\" wndX=\"50\" wndY=\"50\" yearC=\"0\"/></DATABASE>");
    CActionNotes notes;
    ASSERT_TRUE(notes.Load());
    OpenStored(notes);
    CNoteDlg* w = table_->Windows().begin()->second;
    EXPECT_EQ(w->TextEdit()->toPlainText(), "one\ntwo");
    w->TextEdit()->setPlainText("one\ntwo\nthree");
    Shutdown(notes);
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"one_BR_two_BR_three\""), std::string::npos);
}

// Typing never waits on the disk: the quiet store hands the file to the store's worker, one
// write at a time with the latest text winning, and the end of the program finishes a write
// still on its way before it writes what was typed last.
TEST_F(NoteWindowTest, AutosaveWritesOnTheStoresWorkerAndShutdownFinishesIt) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "draft", 120, 80);
    CNoteDlg* w = Window(entry);
    testenv::WriteGate gate;
    w->TextEdit()->setPlainText("first words");
    w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);  // returns with the write held
    ASSERT_TRUE(gate.WaitHolding(1));
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"draft\""), std::string::npos);
    for (const char* text : {"second words", "third words"}) {
        w->TextEdit()->setPlainText(text);
        w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
    }
    w->TextEdit()->setPlainText("last words");  // no quiet store yet: the shutdown keeps it

    std::atomic<bool> ending{false};
    std::thread opener([&] {
        testenv::WaitUntil([&] { return ending.load(); });
        gate.Open();
    });
    ending = true;
    Shutdown(notes);
    opener.join();
    const std::vector<std::string> held = gate.Held();
    ASSERT_EQ(held.size(), 3u);  // the one on its way, the latest waiting, the shutdown's
    EXPECT_NE(held[0].find("text=\"first words\""), std::string::npos);
    EXPECT_NE(held[1].find("text=\"third words\""), std::string::npos);
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"last words\""), std::string::npos)
        << testenv::ReadFile(NotesFile());
}

TEST_F(NoteWindowTest, AFailedAutosaveIsReportedAndTheTextReachesTheFileLater) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "draft", 120, 80);
    CNoteDlg* w = Window(entry);
    MessageBoxAnswer answer(platform::IDOK);
    testenv::WriteGate gate;
    gate.Open();
    gate.fail = true;
    std::size_t failures = 0;
    for (const char* text : {"unsaved", "still unsaved"}) {
        w->TextEdit()->setPlainText(text);
        w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
        notes.FinishBackgroundSaves();
        ++failures;
        ASSERT_TRUE(testenv::WaitUntil([&] { return answer.texts.size() == failures; })) << text;
    }
    QApplication::processEvents();
    std::string expected;
    app::LoadStringText(app::IDS_WRITE_ERROR, expected);
    EXPECT_EQ(answer.texts, (std::vector<std::string>{expected, expected}));  // each failure, once
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"draft\""), std::string::npos);
    CActionEntry kept;
    ASSERT_TRUE(notes.FindById(entry.id, kept));
    EXPECT_EQ(kept.DisplayText(), "still unsaved");
    gate.fail = false;
    Shutdown(notes);
    EXPECT_NE(testenv::ReadFile(NotesFile()).find("text=\"still unsaved\""), std::string::npos);
}

namespace {

// The characters of Windows-1252's 0x80-0x9F and of Latin-1's 0xA0-0xFF, as the user sees them.
QString Windows1252AndLatin1() {
    return QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ") + [] {
        QString latin1;
        for (char16_t u = 0xA0; u <= 0xFF; ++u) latin1 += QChar(u);
        return latin1;
    }();
}

// The file's form of a display text: ISO-8859-1 bytes where the code page has the
// character, a character reference otherwise, and the store's own escapes.
std::string FileForm(const QString& text) {
    std::string out;
    for (char32_t u : text.toUcs4()) {
        if (u == '\n')
            out += "_BR_";
        else if (u == '&')
            out += "*amp;";
        else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out += static_cast<char>(u);
        else
            out += QString::asprintf("&#x%X;", static_cast<unsigned>(u)).toStdString();
    }
    return out;
}

// Key by key, as a keyboard layout gives each character.
void TypeKeys(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The text shown by an entry's window once the notes file has been read again.
QString ShownAfterReload(const CActionEntry& entry, std::unique_ptr<CNoteWindows>& table) {
    CActionNotes reloaded;
    EXPECT_TRUE(reloaded.Load());
    CActionEntry back;
    EXPECT_TRUE(reloaded.FindById(entry.id, back));
    back.kind = reloaded.GetType();
    back.store = &reloaded;
    table->Open(back);
    CNoteDlg* w = table->Find(CNoteWindows::EntryKey(back));
    EXPECT_TRUE(w);
    const QString shown = w ? w->TextEdit()->document()->toRawText() : QString();
    table->StoreAll();
    return shown;
}

}  // namespace

// Each character of Windows-1252 and Latin-1 right before and right after every other one
// (the mix that once turned "ß“" into U+07D3), typed key by key into a note window, stored
// after the quiet moment, read back and shown in a new window: byte-exact in the file and
// the same text on the screen.
TEST_F(NoteWindowTest, EveryWindows1252AndLatin1CharacterComesBackAsTyped) {
    const QString all = Windows1252AndLatin1();
    for (QChar c : all) {
        // Typing drops what is not printable (the soft hyphen); pasting keeps it (below).
        if (!c.isPrint()) continue;
        QString typed = c;
        for (QChar other : all)
            if (other != c && other.isPrint()) typed += other + QString(c);
        CActionNotes notes;
        notes.LoadOrStartEmpty();
        CActionEntry entry = AddNote(notes, "", 40, 40);
        CNoteDlg* w = Window(entry);
        ASSERT_TRUE(w);
        w->TextEdit()->setFocus();
        TypeKeys(w->TextEdit(), typed);
        ASSERT_EQ(w->TextEdit()->document()->toRawText(), typed) << "typing " << QString(c).toStdString();
        ASSERT_TRUE(w->HasTimer(CNoteDlg::TIMER_AUTOSAVE));
        w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
        notes.FinishBackgroundSaves();
        const std::string file = testenv::ReadFile(NotesFile());
        EXPECT_NE(file.find("text=\"" + FileForm(typed) + "\" wndX=\"40\""), std::string::npos)
            << QString(c).toStdString() << "\n"
            << file;
        table_->StoreAll();
        notes.FinishBackgroundSaves();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeTable();
        EXPECT_EQ(ShownAfterReload(entry, table_), typed) << QString(c).toStdString();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeTable();
        std::filesystem::remove(NotesFile());
    }
}

// Random texts of every kind of character (astral ones, combining marks, U+0085, U+2028,
// soft hyphens, no-break spaces, the markup characters) pasted into a note window come back
// the same after the file has been written and read again, and again after a second round.
TEST_F(NoteWindowTest, RandomUnicodeTextsSurviveTheFileRoundTrip) {
    const char32_t awkward[] = {0x85,    0x2028, 0xAD,   0xA0,   0x301,  0x308,  0x1F600, 0x1F382,
                                0x10348, 0x4E2D, 0x6587, 0x200D, 0xFEFF, 0x20AC, 0x201E,  0x201C,
                                0xDF,    0xC3,   0xA4,   '&',    '<',    '>',    '"',     '\'',
                                '\n',    '*',    ';',    0x7FF,  0x800,  0xFFFD, 0x10FFFD};
    std::mt19937 random(20261213);
    auto pick = [&]() -> char32_t {
        switch (random() % 4) {
            case 0: return awkward[random() % std::size(awkward)];
            case 1: return 0x20 + random() % 0x5F;  // ASCII
            default: {
                // Any scalar value a text may hold: no surrogates, no noncharacters, no
                // control characters (the store drops those on purpose).
                for (;;) {
                    const char32_t u = random() % 0x110000;
                    const bool control = u < 0x20 || (u >= 0x7F && u < 0x85) || (u > 0x85 && u < 0xA0);
                    const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
                    const bool nonCharacter = (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE;
                    if (!control && !surrogate && !nonCharacter) return u;
                }
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        std::u32string units;
        const int length = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) units += pick();
        const QString text = QString::fromUcs4(units.data(), static_cast<qsizetype>(units.size()));
        // The store's own markers stand for line breaks and markup; a user text never holds them whole.
        if (text.contains("_BR_") || text.contains(QRegularExpression("\\*(amp|apos|lt|gt|quot);"))) continue;
        CActionNotes notes;
        notes.LoadOrStartEmpty();
        CActionEntry entry = AddNote(notes, "", 60, 60);
        CNoteDlg* w = Window(entry);
        ASSERT_TRUE(w);
        w->TextEdit()->insertPlainText(text);
        w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
        table_->StoreAll();
        notes.FinishBackgroundSaves();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeTable();
        const QString shown = ShownAfterReload(entry, table_);
        EXPECT_EQ(shown.toUcs4(), QString(text).replace('\n', QChar::ParagraphSeparator).toUcs4()) << round;
        // A second round changes nothing: the file is the same.
        const std::string file = testenv::ReadFile(NotesFile());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeTable();
        EXPECT_EQ(ShownAfterReload(entry, table_), shown) << round;
        EXPECT_EQ(testenv::ReadFile(NotesFile()), file) << round;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeTable();
        std::filesystem::remove(NotesFile());
    }
}

// A character no XML file can hold never makes the notes file unreadable (which would lose
// every note): it is stored as U+FFFD.
TEST_F(NoteWindowTest, ACharacterNoFileCanHoldKeepsTheNotesFileReadable) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry other = AddNote(notes, "keep me", 20, 20);
    CActionEntry entry = AddNote(notes, "", 40, 40);
    Window(entry)->TextEdit()->insertPlainText(QString("a") + QChar(char16_t(0xFFFF)) + "b");
    Window(entry)->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
    notes.FinishBackgroundSaves();
    CActionNotes reloaded;
    ASSERT_TRUE(reloaded.Load());
    CActionEntry back;
    ASSERT_TRUE(reloaded.FindById(other.id, back));
    EXPECT_EQ(back.DisplayText(), "keep me");
    ASSERT_TRUE(reloaded.FindById(entry.id, back));
    EXPECT_EQ(back.DisplayText(), "a\xEF\xBF\xBD"
                                  "b");
}

// A note window makes its text area only when the user goes to work in it; until then it
// draws the text itself, looking just the same. A press into the text makes the area, which
// takes the press (the caret goes there, the note does not move) and the focus; a key typed
// into a window without one goes into the made one.
TEST_F(NoteWindowTest, ANoteMakesItsTextAreaOnlyWhenWorkedIn) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    const std::string text = "Buy milk\r\n2 bottles, and a line long enough to wrap twice or more on the paper";
    CActionEntry pressed = AddNote(notes, text, 40, 40);
    CActionEntry looked = AddNote(notes, text, 240, 40);
    CActionEntry typed = AddNote(notes, "typed", 440, 40);
    for (const CActionEntry& e : {pressed, looked, typed}) {
        ASSERT_TRUE(Window(e));
        EXPECT_FALSE(Window(e)->HasTextEdit());
    }
    // Shown, painted and named, with no screen reader about, they still have none.
    for (const CActionEntry& e : {pressed, looked, typed}) ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(e)));
    QTest::qWait(50);
    for (const CActionEntry& e : {pressed, looked, typed}) EXPECT_FALSE(Window(e)->HasTextEdit());

    CNoteDlg* w = Window(looked);
    const QImage resting = w->grab().toImage();
    EXPECT_FALSE(w->HasTextEdit());
    w->TextEdit();
    EXPECT_EQ(w->grab().toImage(), resting);

    w = Window(pressed);
    const QPoint place = w->pos();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->TextArea().topLeft() + QPoint(4, 4));
    ASSERT_TRUE(w->HasTextEdit());
    EXPECT_EQ(w->TextEdit()->textCursor().position(), 0);
    EXPECT_EQ(w->focusWidget(), w->TextEdit());
    EXPECT_EQ(w->pos(), place);

    w = Window(typed);
    QTest::keyClick(w, Qt::Key_X);
    ASSERT_TRUE(w->HasTextEdit());
    EXPECT_EQ(w->TextEdit()->toPlainText(), "typedx");
    Shutdown(notes);
    CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry e;
    ASSERT_TRUE(reread.FindById(typed.id, e));
    EXPECT_EQ(e.DisplayText(), "typedx");
    ASSERT_TRUE(reread.FindById(pressed.id, e));
    EXPECT_EQ(e.DisplayText(), text);
}

// A note longer than its paper opens at its beginning, with the caret after its last letter,
// and shows by small arrows that there is more text below or above; a short note shows none.
// A note draws its close button's picture until the pointer comes onto the note: then the
// button is made, looking just the same. A press on the picture reaches the button too: it
// asks, however often it is clicked, and the note stays where it is.
TEST_F(NoteWindowTest, ANoteMakesItsCloseButtonWhenThePointerComes) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry hovered = AddNote(notes, "hovered", 40, 40);
    CActionEntry pressed = AddNote(notes, "pressed", 240, 40);
    for (const CActionEntry& e : {hovered, pressed}) ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(e)));
    QTest::qWait(50);
    for (const CActionEntry& e : {hovered, pressed}) EXPECT_TRUE(Window(e)->findChildren<QAbstractButton*>().isEmpty());

    CNoteDlg* w = Window(hovered);
    const QImage resting = w->grab().toImage();
    QEnterEvent enter(QPointF(70, 70), QPointF(70, 70), w->mapToGlobal(QPointF(70, 70)));
    QApplication::sendEvent(w, &enter);
    const QList<QAbstractButton*> buttons = w->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_EQ(buttons[0]->accessibleName().toStdString(), "Close");
    EXPECT_EQ(w->grab().toImage(), resting);

    MessageBoxAnswer no(platform::IDNO);
    CNoteDlg* p = Window(pressed);
    const QPoint place = p->pos();
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(131, 41));
    EXPECT_EQ(no.texts.size(), 1u);
    ASSERT_EQ(p->findChildren<QAbstractButton*>().size(), 1);
    QTest::mouseClick(p->findChildren<QAbstractButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(no.texts.size(), 2u);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->pos(), place);
    Shutdown(notes);
}

// Assistive technology finds a note named as a note with its date; asking what it holds
// makes the controls a screen reader reads, edits and closes it with, after the question.
TEST_F(NoteWindowTest, AScreenReaderAskingWhatANoteHoldsHasItsControlsMade) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "Blumen f\xC3\xBCr Anna", 40, 40);
    CNoteDlg* w = Window(entry);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Note");
    EXPECT_FALSE(w->DateText().isEmpty());
    EXPECT_EQ(face->text(QAccessible::Description), w->DateText());
    face->childCount();
    EXPECT_FALSE(w->HasTextEdit());  // never during the question
    QApplication::sendPostedEvents();
    ASSERT_TRUE(w->HasTextEdit());
    ASSERT_TRUE(w->HasCloseButton());
    std::set<std::string> names;
    for (int i = 0; i < face->childCount(); ++i) names.insert(face->child(i)->text(QAccessible::Name).toStdString());
    EXPECT_TRUE(names.count("Close")) << names.size();
    EXPECT_TRUE(names.count("Note text")) << names.size();
    EXPECT_EQ(w->TextEdit()->toPlainText().toStdString(), "Blumen f\xC3\xBCr Anna");
    Shutdown(notes);
}

TEST_F(NoteWindowTest, ALongNoteOpensAtItsStartAndShowsThereIsMore) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    const std::string longText = "A long note that goes on and on past the end of the paper, line after line, "
                                 "until no note could hold it.";
    CActionEntry longNote = AddNote(notes, longText, 40, 40);
    CActionEntry shortNote = AddNote(notes, "Short", 240, 40);
    for (CNoteDlg* w : {Window(longNote), Window(shortNote)}) {
        ASSERT_TRUE(w);
        w->repaint();  // the first paint puts the caret at the end
        QApplication::processEvents();
    }
    NoteEdit* edit = Window(longNote)->TextEdit();
    EXPECT_EQ(edit->textCursor().position(), static_cast<int>(longText.size()));
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(edit->MoreAbove());
    EXPECT_TRUE(edit->MoreBelow());
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    EXPECT_TRUE(edit->MoreAbove());
    EXPECT_FALSE(edit->MoreBelow());
    NoteEdit* small = Window(shortNote)->TextEdit();
    EXPECT_FALSE(small->MoreAbove());
    EXPECT_FALSE(small->MoreBelow());
}

TEST_F(NoteWindowTest, MovingANoteStoresItSoonAfter) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "here", 100, 100);
    CNoteDlg* w = Window(entry);
    EXPECT_FALSE(w->HasTimer(CNoteDlg::TIMER_AUTOSAVE));
    w->move(140, 150);
    ASSERT_TRUE(w->HasTimer(CNoteDlg::TIMER_AUTOSAVE));
    w->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_AUTOSAVE, 0);
    notes.FinishBackgroundSaves();
    CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry stored;
    ASSERT_TRUE(reread.FindById(entry.id, stored));
    EXPECT_EQ(QPoint(stored.wndX, stored.wndY), QPoint(140, 150));
}

namespace {

CActionEntry AddBirthday(CActionTimer& store, const std::string& comment, const std::string& name, int year) {
    CActionEntry entry;
    entry.SetText(comment + "_name_" + name);
    entry.date.SetDate(year, 3, 15);
    entry.notify = 1440;
    store.Add(entry);
    entry.kind = store.GetType();
    entry.store = &store;
    store.Save();
    return entry;
}

}  // namespace

TEST_F(NoteWindowTest, ABirthdayCardShowsNameAndAgeAndStaysHidden) {
    for (int month : {1, 12}) {
        // Whatever the day of the year, the age is this year minus the year of birth.
        platform::Clock::Set(std::chrono::system_clock::from_time_t(month == 1 ? 1136203200 : 1166011200));
        MakeTable();
        CActionTimer birthdays;
        birthdays.LoadOrStartEmpty();
        CActionEntry anna = AddBirthday(birthdays, "likes jazz", "Anna", 1980);
        table_->Open(anna);
        CNoteDlg* card = Window(anna);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->Created());
        EXPECT_FALSE(card->isVisible());
        EXPECT_EQ(card->TitleText(), "Anna (26)");
        EXPECT_EQ(card->size(), QSize(339, 252));
        // What the card shows, once its alarm shows it.
        table_->Alarm(anna);
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(card->size(), QSize(339, 252));
        EXPECT_EQ(card->TitleText(), "Anna (26)");
        EXPECT_EQ(card->TextEdit()->toPlainText(), "likes jazz");
        EXPECT_TRUE(card->TextEdit()->isReadOnly());
        EXPECT_EQ(card->Control(CNoteDlg::IDC_ECARD)->geometry(), QRect(162, 222, 158, 15));
        EXPECT_EQ(card->Control(CNoteDlg::IDC_CLOSE)->pos(), QPoint(304, 28));
        EXPECT_EQ(card->windowTitle().toStdString(), "Lumo Deskly 1.0TID:" + std::to_string(anna.id));
        // The weekday's name is never cut off, however long it is.
        QWidget* date = card->Control(CNoteDlg::IDC_DATE);
        auto* label = static_cast<QLabel*>(date);
        EXPECT_GE(date->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_LE(date->geometry().right(), 294);
        table_->StoreAll();
        birthdays.DeleteFile();
    }
}

// A hidden card is its entry and its place: no native window, no controls and no picture,
// however many birthdays there are. Its alarm makes the whole card at once, where it was
// placed, as a card made on screen from the start would look.
TEST_F(NoteWindowTest, AHiddenCardHasNoWindowUntilItsAlarmShowsItWhole) {
    platform::Clock::Set(std::chrono::system_clock::from_time_t(1136203200));  // January 2006
    CActionTimer birthdays;
    birthdays.LoadOrStartEmpty();
    std::vector<CActionEntry> entries;
    for (const char* name : {"Anna", "Ben", "Cleo"})
        entries.push_back(AddBirthday(birthdays, "likes jazz", name, 1980));
    for (const CActionEntry& e : entries) table_->Open(e);
    std::vector<QPoint> places;
    for (const CActionEntry& e : entries) {
        CNoteDlg* card = Window(e);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->Created());
        EXPECT_FALSE(card->isVisible());
        EXPECT_FALSE(card->testAttribute(Qt::WA_WState_Created));
        EXPECT_EQ(card->windowHandle(), nullptr);
        EXPECT_EQ(card->Background(), nullptr);
        EXPECT_TRUE(card->findChildren<QWidget*>().isEmpty());
        for (int id : {CNoteDlg::IDC_CLOSE, CNoteDlg::IDC_ECARD, CNoteDlg::IDC_TEXT, CNoteDlg::IDC_DATE})
            EXPECT_EQ(card->Control(id), nullptr);
        places.push_back(card->pos());
    }
    // They still take their cascade places, one after the other.
    EXPECT_EQ(places[1], places[0] + QPoint(15, 15));
    EXPECT_EQ(places[2], places[1] + QPoint(15, 15));

    CNoteDlg* ben = Window(entries[1]);
    table_->Alarm(entries[1]);
    ASSERT_TRUE(ben->AlarmStarted());
    ASSERT_TRUE(ben->isVisible());
    EXPECT_NE(ben->windowHandle(), nullptr);
    EXPECT_EQ(ben->pos(), places[1]);
    ASSERT_NE(ben->Background(), nullptr);
    EXPECT_EQ(ben->size(), QSize(ben->Background()->GetWidth(), ben->Background()->GetHeight()));
    EXPECT_GT(ben->mask().rectCount(), 1);  // the card's shape
    EXPECT_TRUE(ben->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ben->windowTitle().toStdString(), "Lumo Deskly 1.0TID:" + std::to_string(entries[1].id));
    EXPECT_EQ(ben->TextEdit()->toPlainText(), "likes jazz");
    EXPECT_TRUE(ben->TextEdit()->isReadOnly());
    EXPECT_TRUE(ben->Control(CNoteDlg::IDC_ECARD)->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(ben->Control(CNoteDlg::IDC_DATE))->text().toStdString(),
              platform::COleDateTime(1980, 3, 15, 0, 0, 0).Format("%A, %d.%m.%Y"));
    // The picture on screen: the card's background under its controls and the title.
    const QImage shown = ben->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage background = ben->Background()->GetHandle().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(40, 120), background.pixel(40, 120));
    EXPECT_EQ(shown.pixel(300, 200), background.pixel(300, 200));
    bool titleDrawn = false;
    for (int x = 100; x < 160 && !titleDrawn; ++x) titleDrawn = shown.pixel(x, 94) != background.pixel(x, 94);
    EXPECT_TRUE(titleDrawn);
    // The others stay as they were.
    for (int i : {0, 2}) {
        EXPECT_FALSE(Window(entries[static_cast<size_t>(i)])->testAttribute(Qt::WA_WState_Created));
        EXPECT_EQ(Window(entries[static_cast<size_t>(i)])->Background(), nullptr);
    }
    // Shown by anything but its alarm, a card gets its whole face too, lying on the desktop.
    CNoteDlg* anna = Window(entries[0]);
    anna->show();
    EXPECT_TRUE(anna->isVisible());
    EXPECT_EQ(anna->pos(), places[0]);
    ASSERT_NE(anna->Background(), nullptr);
    ASSERT_NE(anna->TextEdit(), nullptr);
    EXPECT_EQ(anna->TextEdit()->toPlainText(), "likes jazz");
    EXPECT_TRUE(anna->windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(anna->AlarmStarted());
    // Closed without ever showing: dismissed until next year like any card.
    Window(entries[2])->CloseEntry();
    CActionTimer reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry stored;
    ASSERT_TRUE(reread.FindById(entries[2].id, stored));
    EXPECT_EQ(stored.yearC, 2006);
    EXPECT_EQ(stored.Name(), "Cleo");
    EXPECT_EQ(stored.Comment(), "likes jazz");
}

TEST_F(NoteWindowTest, TheAlarmShakesThenBlinksAndRunsOnce) {
    CActionTimer birthdays;
    birthdays.LoadOrStartEmpty();
    CActionEntry anna = AddBirthday(birthdays, "", "Anna", 1980);
    table_->Open(anna);
    CNoteDlg* card = Window(anna);
    const QPoint home = card->pos();
    table_->Alarm(anna);
    EXPECT_TRUE(card->AlarmStarted());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(card->windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_EQ(sounds_, std::vector<int>{175});
    EXPECT_EQ(card->TimerElapse(CNoteDlg::TIMER_SHAKE), 50);
    EXPECT_EQ(card->TimerElapse(CNoteDlg::TIMER_SHAKE_END), 3800);

    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_SHAKE, 0);
    EXPECT_EQ(card->pos(), home + QPoint(2, 2));
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_SHAKE, 0);
    EXPECT_EQ(card->pos(), home);
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_SHAKE, 0);
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_SHAKE_END, 0);
    EXPECT_EQ(card->pos(), home);  // back where it was
    EXPECT_FALSE(card->HasTimer(CNoteDlg::TIMER_SHAKE));
    EXPECT_EQ(card->TimerElapse(CNoteDlg::TIMER_BLINK), 1000);
    EXPECT_EQ(card->TimerElapse(CNoteDlg::TIMER_BLINK_END), 15000);
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_BLINK, 0);
    EXPECT_TRUE(card->BlinkOn());
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_BLINK, 0);
    EXPECT_FALSE(card->BlinkOn());
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_BLINK, 0);
    card->Dispatch(platform::WM_TIMER, CNoteDlg::TIMER_BLINK_END, 0);
    EXPECT_FALSE(card->BlinkOn());
    EXPECT_FALSE(card->HasTimer(CNoteDlg::TIMER_BLINK));

    // Due again a minute later: nothing happens.
    table_->Alarm(anna);
    EXPECT_EQ(sounds_.size(), 1u);
    EXPECT_FALSE(card->HasTimer(CNoteDlg::TIMER_SHAKE));
}

// A keyboard user reaches the card's e-card button with Tab (a click never gives it the
// focus), and a screen reader hears the card's name, age and date and the buttons' names.
TEST_F(NoteWindowTest, ACardsECardButtonIsReachedWithTabAndTheCardIsNamed) {
    platform::Clock::Set(std::chrono::system_clock::from_time_t(1136203200));  // January 2006
    CActionTimer birthdays;
    birthdays.LoadOrStartEmpty();
    CActionEntry anna = AddBirthday(birthdays, "likes jazz", "Anna", 1980);
    table_->Open(anna);
    table_->Alarm(anna);
    CNoteDlg* card = Window(anna);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    QWidget* ecard = card->Control(CNoteDlg::IDC_ECARD);
    ASSERT_NE(ecard, nullptr);
    EXPECT_EQ(ecard->focusPolicy(), Qt::TabFocus);
    card->activateWindow();
    QApplication::setActiveWindow(card);
    bool reached = false;
    for (int i = 0; i < 4 && !reached; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : card, Qt::Key_Tab);
        reached = QApplication::focusWidget() == ecard;
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(ecard->accessibleName().toStdString(), "Send an e-card");
    EXPECT_EQ(card->Control(CNoteDlg::IDC_CLOSE)->accessibleName().toStdString(), "Close");
    EXPECT_TRUE(card->accessibleName().startsWith("Birthday reminder: Anna (26), "))
        << card->accessibleName().toStdString();
    table_->StoreAll();
    birthdays.DeleteFile();
}

TEST_F(NoteWindowTest, ClosingACardDismissesItUntilNextYearWithoutAsking) {
    platform::Clock::Set(std::chrono::system_clock::from_time_t(1166011200));  // December 2006
    CActionTimer birthdays;
    birthdays.LoadOrStartEmpty();
    CActionEntry anna = AddBirthday(birthdays, "likes jazz", "Anna", 1980);
    CActionEntry ben = AddBirthday(birthdays, "", "Ben", 1990);
    table_->Open(anna);
    MessageBoxAnswer never(platform::IDNO);
    Window(anna)->OnCancel();
    EXPECT_TRUE(never.texts.empty());
    EXPECT_EQ(Window(anna), nullptr);
    EXPECT_EQ(refills_, 1);
    EXPECT_EQ(commands_, std::vector<platform::UINT>{CNoteWindows::ID_BIRTHDAY_CLOSED});
    CActionTimer reread;
    ASSERT_TRUE(reread.Load());
    CActionEntry stored;
    ASSERT_TRUE(reread.FindById(anna.id, stored));
    EXPECT_EQ(stored.yearC, 2006);
    EXPECT_EQ(stored.Comment(), "likes jazz");
    const std::string file = testenv::ReadFile(BirthdaysFile());
    EXPECT_LT(file.find("Ben"), file.find("Anna"));  // stored again at the end
}

TEST_F(NoteWindowTest, AClickedNoteTakesTheKeyboardAndTypingGoesIntoIt) {
    CActionNotes notes;
    notes.LoadOrStartEmpty();
    CActionEntry entry = AddNote(notes, "note");
    CNoteDlg* w = Window(entry);
    ASSERT_TRUE(w && w->isVisible());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == &other; }));
    // A press on the face, away from the text: the note asks for the keyboard.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
    ASSERT_TRUE(testenv::WaitUntil([&] { return QApplication::activeWindow() == w; }));
    // Each key goes where the focus is, as the window system sends it.
    for (char c : std::string("s!")) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, c);
    EXPECT_EQ(w->TextEdit()->toPlainText(), "notes!");
    // Twice: the second click on an active note changes nothing.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 8));
    EXPECT_EQ(QApplication::activeWindow(), w);
}

// The card's e-card button, once reached with the keyboard, follows its link on Enter as on
// Space; Escape from it dismisses the card as ever.
TEST_F(NoteWindowTest, EnterOrSpaceOnACardsECardButtonFollowsTheLink) {
    auto shell = std::make_shared<platform::FakeShellOpen>();
    platform::SetShellOpener(shell);
    platform::Clock::Set(std::chrono::system_clock::from_time_t(1166011200));  // December 2006
    CActionTimer birthdays;
    birthdays.LoadOrStartEmpty();
    CActionEntry anna = AddBirthday(birthdays, "likes jazz", "Anna", 1980);
    table_->Open(anna);
    table_->Alarm(anna);
    CNoteDlg* card = Window(anna);
    ASSERT_NE(card, nullptr);
    card->activateWindow();
    QApplication::setActiveWindow(card);
    QWidget* ecard = card->Control(CNoteDlg::IDC_ECARD);
    ecard->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(card->focusWidget(), ecard);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        {
            std::lock_guard lock(shell->mutex);
            shell->opened.clear();
        }
        QTest::keyClick(ecard, key);
        ASSERT_TRUE(testenv::WaitUntil([&] {
            std::lock_guard lock(shell->mutex);
            return !shell->opened.empty();
        })) << key;
        std::lock_guard lock(shell->mutex);
        ASSERT_EQ(shell->opened.size(), 1u) << key;
        EXPECT_NE(shell->opened[0].find("/neuekarten/ecards.html"), std::string::npos);
    }
    MessageBoxAnswer never(platform::IDNO);
    QTest::keyClick(ecard, Qt::Key_Escape);
    EXPECT_TRUE(never.texts.empty());
    EXPECT_EQ(Window(anna), nullptr);
    platform::SetShellOpener(nullptr);
}
