/*
 * Drives CBoardView, the page controller, against a FakeBoardHost that records every redraw,
 * timer, command and partner call the view makes. Each test builds a fresh Fixture, moves the view
 * with EnterX, RunCommand, ClickTest or HoverTest, then checks the current page and what the host
 * recorded. The painting tests draw the page background alone into one image and the view's full
 * Paint into another, then compare the two pixel by pixel. The expected numbers assume a 517 × 407
 * board with 29 hotspots.
 */
#include "board/BoardView.h"

#include "app/LumoDesklyApp.h"
#include "board/EntryEdit.h"
#include "board/Pictures.h"
#include "image/SkinBackground.h"
#include "tests/board/FakeBoardHost.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>

using namespace board;

namespace {

// The host is declared first because members are built in declaration order, and the view is
// constructed with references to the host and to the partners it hands out.
struct Fixture {
    FakeBoardHost host;
    CBoardView view{host, host.Partners()};
};

// Moves the controller to a page the way a user would.
void GoTo(CBoardView& view, BoardPage page) {
    // Each page is reached through its own Enter call: the horoscope page with sign code 12 and
    // the editor with birthday index 0. A failed ASSERT here returns only from this helper, so the
    // calling test keeps running.
    switch (page) {
        case PageHome: view.EnterHome(); break;
        case PageSignChoice: view.EnterSignChoice(); break;
        case PageHoroscope: view.EnterHoroscope(12); break;
        case PageNote: view.EnterNote(); break;
        case PageBirthdayList: view.EnterBirthdayList(); break;
        case PageBirthdayEdit: view.EnterBirthdayEdit(0); break;
    }
    ASSERT_EQ(view.CurrentPage(), page);
}

}  // namespace

TEST(BoardView, StartsOnHomeWithTheSkinSizedBackground) {
    Fixture f;
    EXPECT_EQ(f.view.CurrentPage(), PageHome);
    EXPECT_EQ(f.view.Background().GetWidth(), 517);
    EXPECT_EQ(f.view.Background().GetHeight(), 407);
    // The 29 hotspots cover every page; the click table below checks which of them are active on
    // each page.
    EXPECT_EQ(f.view.Hotspots().size(), 29u);
    EXPECT_TRUE(f.view.NoSelection());
}

TEST(BoardView, ClickOnAPageRunsTheFirstHotspotThatIsActiveThere) {
    // Each case gets a new Fixture, so the page and commands left by one click never leak into the
    // next case.
    struct Case {
        BoardPage page;
        QPoint point;
        bool hit;
        BoardPage pageAfter;         // where the click leads
        std::vector<unsigned> sent;  // commands sent to the board
    } cases[] = {
        {PageHome, {390, 53}, true, PageHome, {ID_TRAY}},
        {PageHome, {496, 66}, true, PageHome, {ID_TRAY}},  // right and bottom are exclusive...
        {PageHome, {497, 67}, false, PageHome, {}},        // ...so this point is outside
        {PageHome, {420, 80}, true, PageHome, {ID_ABOUT}},
        {PageHome, {485, 380}, true, PageHome, {ID_SEND_TO_FRIEND}},
        {PageHome, {10, 10}, true, PageHome, {ID_WEBPAGE}},
        {PageHome, {300, 170}, true, PageSignChoice, {}},
        {PageHome, {200, 195}, true, PageNote, {}},
        {PageHome, {240, 220}, true, PageBirthdayList, {}},
        {PageHome, {260, 245}, true, PageHome, {ID_PUZZLE}},
        {PageHome, {140, 310}, false, PageHome, {}},  // the back button is not on Home
        {PageSignChoice, {290, 160}, true, PageHoroscope, {}},
        {PageSignChoice, {140, 310}, true, PageHome, {}},
        {PageSignChoice, {10, 120}, true, PageSignChoice, {ID_WEBPAGE}},  // hotspot 6 comes before 11
        {PageHoroscope, {300, 310}, true, PageSignChoice, {}},
        {PageNote, {310, 310}, true, PageHome, {}},
        {PageBirthdayList, {300, 310}, true, PageBirthdayList, {}},  // Edit is greyed without a selection
        {PageBirthdayEdit, {140, 310}, true, PageBirthdayList, {}},
        {PageBirthdayEdit, {300, 310}, true, PageBirthdayList, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        GoTo(f.view, c.page);
        // Entering the page may itself send commands, so they are cleared to leave only those
        // caused by the click.
        f.host.commands.clear();
        EXPECT_EQ(f.view.ClickTest(c.point), c.hit) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(f.view.CurrentPage(), c.pageAfter) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(f.host.commands, c.sent) << c.point.x() << "," << c.point.y();
    }
}

TEST(BoardView, ZodiacWheelSelectsSignsAndTheirPictures) {
    // The wheel centres run in sign order, so the sign at index i must hover and click to command
    // 10 + i, for example index 3 to command 13.
    const QPoint centres[12] = {{293, 164}, {320, 174}, {344, 195}, {352, 222}, {344, 247}, {323, 270},
                                {293, 283}, {262, 272}, {241, 249}, {234, 222}, {241, 196}, {263, 173}};
    for (int sign = 0; sign < 12; ++sign) {
        Fixture f;
        GoTo(f.view, PageSignChoice);
        EXPECT_TRUE(f.view.HoverTest(centres[sign])) << sign;
        // The hotspots are counted, not just searched, to prove that exactly one hotspot lights up
        // at each centre.
        int hovered = 0;
        for (const auto& h : f.view.Hotspots())
            if (h->hovered) {
                ++hovered;
                EXPECT_EQ(h->command, 10 + sign);
                ASSERT_TRUE(h->picture);
                // Every sign shows its hover picture at the same place, (256, 208).
                EXPECT_EQ(h->pictureRect.topLeft(), QPoint(256, 208));
            }
        EXPECT_EQ(hovered, 1);
        EXPECT_TRUE(f.view.ClickTest(centres[sign]));
        EXPECT_EQ(f.view.CurrentPage(), PageHoroscope);
        EXPECT_EQ(f.view.SignCode(), 10 + sign);
        for (const auto& h : f.view.Hotspots()) EXPECT_FALSE(h->hovered);  // the wheel's picture is gone
        // Every sign has its picture, the first one included.
        EXPECT_TRUE(f.view.HasSignPicture()) << sign;
        // Opening a sign also starts the horoscope refresh timer, recorded once by id in the
        // host's map.
        EXPECT_EQ(f.host.timers.count(TIMER_HOROSCOPE_REFRESH), 1u);
    }
}

// Only what the home page draws is decoded at start; a hover picture waits for its first hover.
TEST(BoardView, HoverPicturesAreDecodedOnTheirFirstHover) {
    Fixture f;
    // No hotspot starts with a decoded picture, and after one hover exactly one does, so decoding
    // happens lazily and per hotspot.
    for (const auto& h : f.view.Hotspots()) EXPECT_FALSE(h->picture) << h->command;
    EXPECT_TRUE(f.view.HoverTest({300, 170}));  // "horoscope" entry on Home
    const CHotspot& entry = *f.view.Hotspots()[11];
    ASSERT_TRUE(entry.picture);
    EXPECT_GT(entry.picture->GetWidth(), 0);
    // The picture rectangle takes its size from the decoded picture, so it is only valid after the
    // first hover.
    EXPECT_EQ(entry.pictureRect.size(), QSize(entry.picture->GetWidth(), entry.picture->GetHeight()));
    int decoded = 0;
    for (const auto& h : f.view.Hotspots()) decoded += h->picture ? 1 : 0;
    EXPECT_EQ(decoded, 1);
}

// The home page is drawn from the skin itself, not from a copy of it.
TEST(BoardView, TheHomePageDrawsTheSkinItself) {
    PLDIBSection skin;
    // The skin is set process-wide. The inner block ends the view before the skin is cleared, so
    // the view never outlives the picture it points to.
    ASSERT_TRUE(LoadPicture(110, skin));
    SetSkinBackground(&skin);
    {
        Fixture f;
        EXPECT_EQ(&f.view.Background(), &skin);
        GoTo(f.view, PageSignChoice);
        // The other pages draw from their own background of the same 517-pixel width, so the
        // address differs while the size stays the same.
        EXPECT_NE(&f.view.Background(), &skin);
        EXPECT_EQ(f.view.Background().GetWidth(), 517);
        GoTo(f.view, PageHome);
        EXPECT_EQ(&f.view.Background(), &skin);
    }
    SetSkinBackground(nullptr);
}

TEST(BoardView, HoverShowsAndTakesAwayPictures) {
    Fixture f;
    EXPECT_TRUE(f.view.HoverTest({300, 170}));  // "horoscope" entry on Home
    const CHotspot& entry = *f.view.Hotspots()[11];
    EXPECT_TRUE(entry.hovered);
    // A hover invalidates only the hovered picture's rectangle, not the whole board.
    ASSERT_EQ(f.host.invalidated.size(), 1u);
    EXPECT_EQ(f.host.invalidated[0], entry.pictureRect);
    f.host.invalidated.clear();
    EXPECT_TRUE(f.view.HoverTest({301, 171}));  // still on it: nothing more to draw
    EXPECT_TRUE(f.host.invalidated.empty());
    // Leaving every hotspot returns false and invalidates one rectangle, where the background is
    // drawn back.
    EXPECT_FALSE(f.view.HoverTest({200, 380}));
    EXPECT_FALSE(entry.hovered);
    ASSERT_EQ(f.host.invalidated.size(), 1u);  // the background comes back there
}

TEST(BoardView, DeleteAreaIsDisabledWithoutSelection) {
    Fixture f;
    GoTo(f.view, PageBirthdayList);
    const QPoint deleteArea(270, 310);
    // With nothing selected, Delete and Edit give no hover picture. A click still counts as a hit,
    // but it causes no delete and no page change.
    EXPECT_FALSE(f.view.HoverTest(deleteArea));  // no hover picture while nothing is selected
    EXPECT_TRUE(f.view.ClickTest(deleteArea));   // a hit, but command 28 does nothing
    EXPECT_EQ(f.host.deletes, 0);
    // The greyed Edit neither lights up nor opens an editor.
    const QPoint editArea(340, 313);
    EXPECT_FALSE(f.view.HoverTest(editArea));
    EXPECT_TRUE(f.view.ClickTest(editArea));
    EXPECT_EQ(f.view.CurrentPage(), PageBirthdayList);
    // Once a selection exists, the same two areas light up and Delete reaches the host exactly
    // once.
    f.view.SetNoSelection(false);
    EXPECT_TRUE(f.view.HoverTest(deleteArea));
    EXPECT_TRUE(f.view.ClickTest(deleteArea));
    EXPECT_EQ(f.host.deletes, 1);
    EXPECT_TRUE(f.view.HoverTest(editArea));
}

TEST(BoardView, TheLineBelowTheBirthdayListAddsABirthday) {
    Fixture f;
    GoTo(f.view, PageBirthdayList);
    // The new-birthday line is a fixed rectangle and not a hotspot. Clicking it opens the editor
    // with index 0, which the host records as preparedIndex.
    const QPoint line = CBoardView::kNewBirthdayLine.center();
    EXPECT_TRUE(f.view.HoverTest(line));
    EXPECT_TRUE(f.view.ClickTest(line));
    EXPECT_EQ(f.view.CurrentPage(), PageBirthdayEdit);
    EXPECT_EQ(f.host.preparedIndex, 0);
}

TEST(BoardView, PagesShowTheirControlsAndHideThemWhenLeft) {
    using S = std::set<int>;
    struct Case {
        BoardPage page;
        S visible;
    } cases[] = {
        {PageHome, {}},
        {PageSignChoice, {}},
        {PageHoroscope, {}},
        {PageNote, {IDC_ENTRY_TEXT}},
        {PageBirthdayList, {IDC_BIRTHDAY_LIST}},
        {PageBirthdayEdit, {IDC_ENTRY_TEXT, IDC_NAME, IDC_REMINDER_PERIOD, IDC_DAY, IDC_MONTH, IDC_YEAR}},
    };
    // Each page shows exactly its own set of controls. Returning home must hide all of them,
    // whichever page was left.
    for (const auto& c : cases) {
        Fixture f;
        GoTo(f.view, c.page);
        EXPECT_EQ(f.host.VisibleControls(), c.visible) << c.page;
        f.view.EnterHome();
        EXPECT_EQ(f.host.VisibleControls(), S{}) << c.page;
    }
}

TEST(BoardView, NotePagePlacesAndLimitsTheEditAndStoresTheNoteWhenLeft) {
    Fixture f;
    auto* edit = static_cast<EntryEdit*>(f.host.Control(IDC_ENTRY_TEXT));
    // Text left over from earlier must be cleared when the Note page is entered.
    edit->setPlainText("left over");
    f.view.RunCommand(CmdNewNote);
    EXPECT_EQ(f.view.CurrentPage(), PageNote);
    EXPECT_EQ(edit->geometry(), QRect(257, 191, 107, 85));
    EXPECT_EQ(edit->Limit(), 110);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    // Setting 200 characters at once still ends at the 110 limit, so the limit covers programmatic
    // text as well as typing.
    edit->setPlainText(QString(200, 'x'));
    EXPECT_EQ(edit->toPlainText().size(), 110);
    // The blink timer runs while the note is open. Leaving through CmdHomeFromNote stores the note
    // once and kills the timer.
    EXPECT_EQ(f.host.timers.count(TIMER_BLINK), 1u);
    f.view.RunCommand(CmdHomeFromNote);
    EXPECT_EQ(f.host.noteStores, 1);
    EXPECT_EQ(f.host.timers.count(TIMER_BLINK), 0u);
}

// Beyond the Note page's 110 characters, typing and pasting are refused where they happen:
// nothing that is already there is lost, and the caret stays where the user was writing.
TEST(BoardView, TheNotePageRefusesTextBeyondItsLimitAndLosesNothing) {
    // Ten letters repeated 11 times gives 110 characters, exactly the limit. In the paste case,
    // 107 + 5 would be 112, so only "123" fits at the caret (5), and the caret ends at 5 + 3 = 8.
    // In the typing case at 109, only "X" fits and the caret reaches 110. The emoji is two UTF-16
    // units with one place left, so it is refused whole.
    const QString full = QString("abcdefghij").repeated(11);  // 110 characters
    struct Case {
        const char* name;
        QString before;
        int caret;
        QString typed;   // key by key
        QString pasted;  // at once, after the typing
        QString after;
        int caretAfter;
    } cases[] = {
        {"typed at the start of a full note", full, 0, "XYZ", "", full, 0},
        {"typed in the middle of a full note", full, 50, "XYZ", "", full, 50},
        {"pasted into a note with three places left", full.left(107), 5, "", "12345",
         full.left(5) + "123" + full.mid(5, 102), 8},
        {"typed into a note with one place left", full.left(109), 109, "XYZ", "", full.left(109) + "X", 110},
        {"an astral character never split", full.left(109), 0, "", QString::fromUtf8("\xF0\x9F\x98\x80"),
         full.left(109), 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.view.RunCommand(CmdNewNote);
        auto* edit = static_cast<EntryEdit*>(f.host.Control(IDC_ENTRY_TEXT));
        edit->setPlainText(c.before);
        QTextCursor caret = edit->textCursor();
        caret.setPosition(c.caret);
        edit->setTextCursor(caret);
        for (QChar ch : c.typed) {
            // Each character is sent as a key press carrying its text, the way typing reaches the
            // edit, instead of being inserted directly.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &key);
        }
        if (!c.pasted.isEmpty()) edit->insertPlainText(c.pasted);
        EXPECT_EQ(edit->toPlainText(), c.after) << c.name;
        EXPECT_EQ(edit->textCursor().position(), c.caretAfter) << c.name;
    }
}

TEST(BoardView, BlinkKeepsRunningIntoTheEditorAndStopsElsewhere) {
    struct Case {
        int command;  // from the birthday list
        bool blinkRunning;
    } cases[] = {{CmdEditBirthday, true}, {CmdHome, false}, {CmdSignChoice, false}};
    for (const auto& c : cases) {
        Fixture f;
        // CmdBirthdaysBlinking opens the list with a 500 ms blink timer. Calling the stored
        // callback by hand stands in for one tick and turns the blink on.
        f.view.RunCommand(CmdBirthdaysBlinking);
        ASSERT_EQ(f.view.CurrentPage(), PageBirthdayList);
        ASSERT_EQ(f.host.timers[TIMER_BLINK], 500u);
        f.host.procs[TIMER_BLINK](0, 0, TIMER_BLINK, 0);  // one blink step
        EXPECT_TRUE(f.view.BlinkOn());
        f.view.RunCommand(c.command);
        // Only the editor keeps the timer and the blink state. Any other page kills the timer and
        // resets BlinkOn.
        EXPECT_EQ(f.host.timers.count(TIMER_BLINK) == 1, c.blinkRunning) << c.command;
        EXPECT_EQ(f.view.BlinkOn(), c.blinkRunning) << c.command;
    }
}

TEST(BoardView, AskingForTheCurrentPageRedrawsWithoutLeavingIt) {
    Fixture f;
    f.view.RunCommand(CmdNewNote);
    int regions = f.host.regions, redraws = f.host.redraws, stores = f.host.noteStores;
    // Asking for the page already shown only redraws. The region is not reapplied, the note is not
    // stored and the edit stays visible.
    f.view.ChangePage(PageNote);
    EXPECT_EQ(f.view.CurrentPage(), PageNote);
    EXPECT_EQ(f.host.redraws, redraws + 1);
    EXPECT_EQ(f.host.regions, regions);  // nothing was left
    EXPECT_EQ(f.host.noteStores, stores);
    EXPECT_TRUE(f.host.Visible(IDC_ENTRY_TEXT));
}

TEST(BoardView, RefusedBirthdaySaveKeepsTheEditor) {
    Fixture f;
    f.view.RunCommand(CmdNewBirthday);
    ASSERT_EQ(f.view.CurrentPage(), PageBirthdayEdit);
    EXPECT_EQ(f.host.preparedIndex, 0);
    f.host.acceptBirthday = false;
    // When the host refuses the save, the editor stays open. CmdHome is refused the same way, so
    // leaving by Home also goes through the save.
    f.view.RunCommand(CmdSaveBirthday);
    EXPECT_EQ(f.view.CurrentPage(), PageBirthdayEdit);
    f.view.RunCommand(CmdHome);
    EXPECT_EQ(f.view.CurrentPage(), PageBirthdayEdit);
    f.host.acceptBirthday = true;
    f.view.RunCommand(CmdHome);
    EXPECT_EQ(f.view.CurrentPage(), PageHome);
}

TEST(BoardView, HoroscopePageDrawsTextsAndStartsTheStatusTimerOnce) {
    Fixture f;
    std::array<std::string, 12> texts;
    texts[2] = "Heute ist ein guter Tag.";
    // Only index 2 has text. RunCommand(12) opens sign code 12 = 10 + 2, so that text is the one
    // drawn.
    f.view.SetHoroscope(texts, "Freitag, 04.08.2006");
    f.view.RunCommand(12);
    f.view.SetStatusText("OK !");
    QImage before(517, 407, QImage::Format_RGB32), after(517, 407, QImage::Format_RGB32);
    {
        QPainter p(&before);
        f.view.Background().Draw(&p, 0, 0);
    }
    {
        QPainter p(&after);
        f.view.Paint(p);
    }
    // QRect's right and bottom are inclusive, so the loops use <= to cover the whole area.
    auto differs = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(CBoardView::kStatusLine));
    EXPECT_TRUE(differs(QRect(156, 189, 275, 111)));  // the sign's text
    EXPECT_TRUE(differs(QRect(363, 146, 20, 20)));    // the sign's picture
    // The status text starts a 5000 ms timer. Firing it clears the text and removes the timer.
    EXPECT_EQ(f.host.timers[TIMER_STATUS], 5000u);
    f.host.procs[TIMER_STATUS](0, 0, TIMER_STATUS, 0);
    EXPECT_TRUE(f.view.StatusText().empty());
    EXPECT_EQ(f.host.timers.count(TIMER_STATUS), 0u);
}

TEST(BoardView, ALongStatusShowsItsBeginningAndStaysInsideTheStatusLine) {
    Fixture f;
    f.view.RunCommand(12);
    const std::string error = "Error: Failed to connect to 127.0.0.1 port 18500 after 0 ms: Couldn't connect to server "
                              "(the content server did not answer in time, try again later)";
    f.view.SetStatusText(error);
    QImage before(517, 407, QImage::Format_RGB32), after(517, 407, QImage::Format_RGB32);
    {
        QPainter p(&before);
        f.view.Background().Draw(&p, 0, 0);
    }
    {
        QPainter p(&after);
        f.view.Paint(p);
    }
    const QRect line = CBoardView::kStatusLine;
    // Columns just left and right of the status line, down to one row below it, must be unchanged,
    // so the long text is clipped to the line.
    for (int y = line.top(); y <= line.bottom() + 1; ++y)
        for (int x : {line.left() - 30, line.left() - 1, line.right() + 2, line.right() + 30})
            EXPECT_EQ(before.pixel(x, y), after.pixel(x, y)) << "text outside the status line at " << x << "," << y;
    QFont font = app::ApplicationFont();
    // StatusLineText keeps the beginning, ends with an ellipsis (U+2026) and fits the line's
    // width. Short text comes back unchanged.
    QString shown = CBoardView::StatusLineText(QString::fromStdString(error), QFontMetrics(font));
    EXPECT_TRUE(shown.startsWith("Error: Failed to connect")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), line.width());
    EXPECT_EQ(CBoardView::StatusLineText("OK !", QFontMetrics(font)), "OK !");
}
