// Dragging the board and double-clicking it: a drag begins with the press that starts it
// and ends with its release; a double click never drags and opens the brand page.
#include "board/LumoDesklyDlg.h"
#include "online/ContentServer.h"
#include "tests/board/OpenBoard.h"

#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeShellOpen.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <memory>

using namespace board;

namespace {

class MouseBoard : public OpenBoard {
public:
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(this, &e);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void DoubleClick(QPoint at) { Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton); }
    // As the window system delivers a double click: the second press comes before it.
    void RealDoubleClick(QPoint first, QPoint second) {
        Press(first);
        Release(first);
        Press(second);
        DoubleClick(second);
        Release(second);
    }
    void MoveHeld(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void MoveFree(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
};

struct FakeShell {
    std::shared_ptr<platform::FakeShellOpen> shell = std::make_shared<platform::FakeShellOpen>();
    FakeShell() { platform::SetShellOpener(shell); }
    ~FakeShell() { platform::SetShellOpener(nullptr); }
    std::vector<std::string> Opened() {
        std::lock_guard lock(shell->mutex);
        return shell->opened;
    }
    // Waits for `count` openings, then a little longer for any that should not come.
    std::vector<std::string> OpenedAfter(std::size_t count) {
        testenv::WaitUntil([&] { return Opened().size() >= count; });
        // An opening runs on a detached thread of its own and reports nothing when it is
        // not made: give any that should not come the time one that was made takes.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return Opened();
    }
};

const QPoint kFace(420, 200);    // no hotspot on the home page
const QPoint kTicker(150, 368);  // inside the news strip

}  // namespace

TEST(BoardMouse, ADragFollowsTheHeldButtonAndEndsWithItsRelease) {
    MouseBoard board;
    const QPoint start = board.pos();
    board.Press(kFace);
    board.MoveHeld(kFace + QPoint(30, 20));
    EXPECT_EQ(board.pos(), start + QPoint(30, 20));
    board.Release(kFace + QPoint(30, 20));
    // Without a button the board stays where it is.
    board.MoveFree(kFace + QPoint(80, 60));
    EXPECT_EQ(board.pos(), start + QPoint(30, 20));
}

TEST(BoardMouse, ADoubleClickOpensTheBrandPageOnceAndNeverDrags) {
    FakeShell fake;
    MouseBoard board;
    board.Ticker().AddEntry("Fish && Chips", "", "https://news.example/?a=1&&b=2", "");
    board.Ticker().SetMode(CTicker::Scrolling);
    board.Ticker().SetScrollPosition(200);
    board.Ticker().Paint(nullptr);
    ASSERT_EQ(board.Ticker().ActiveLink(), "https://news.example/?a=1&b=2");
    const QPoint start = board.pos();
    // The first click opens the headline; the second press of the double click only the brand page.
    board.Press(kTicker);
    board.Release(kTicker);
    board.DoubleClick(kTicker);
    board.MoveHeld(kTicker + QPoint(40, -30));
    EXPECT_EQ(board.pos(), start) << "the double click dragged the board";
    board.Release(kTicker + QPoint(40, -30));
    // Each opening runs on its own thread: the order is not fixed.
    std::vector<std::string> opened = fake.OpenedAfter(2);
    std::vector<std::string> expected{"https://news.example/?a=1&b=2", online::BrandPageUrl()};
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
}

// A click on the strip of a very long feed opens the label at the two-thirds mark.
TEST(BoardMouse, AClickOnAVeryLongFeedOpensTheActiveHeadline) {
    FakeShell fake;
    MouseBoard board;
    for (int i = 0; i < 30000; ++i)
        board.Ticker().AddEntry("Headline " + std::to_string(i), "", "https://news.example/" + std::to_string(i), "");
    board.Ticker().SetMode(CTicker::Scrolling);
    const int first = [&] {
        board.Ticker().Paint(nullptr);
        return board.Ticker().Entries().front().width;
    }();
    board.Ticker().SetScrollPosition(-first);
    board.Ticker().Step();  // round to the end: "Headline 1" leads
    board.Ticker().SetScrollPosition(200);
    board.Ticker().Paint(nullptr);
    ASSERT_EQ(board.Ticker().ActiveLink(), "https://news.example/1");
    board.Press(kTicker);
    board.Release(kTicker);
    EXPECT_EQ(fake.OpenedAfter(1), std::vector<std::string>{"https://news.example/1"});
}

// Only a double click whose two clicks both land on the face, outside every hotspot and
// control, opens the brand page; one whose first click went elsewhere (a hotspot that
// changed the page, a control, the send dialog closing over the board) opens nothing.
TEST(BoardMouse, ADoubleClickOpensTheBrandPageOnlyOnTheFaceItself) {
    const QPoint horoscope(340, 170);  // Home's "Horoskop"; on the sign page the same point is face
    const QPoint back(200, 315);       // "Zurück" on the sign page
    struct Case {
        const char* what;
        BoardPage page;  // shown first
        QPoint first, second;
        bool firstReachesTheBoard;
        bool opens;
    } cases[] = {
        {"the face twice", PageHome, kFace, kFace, true, true},
        {"the news strip twice", PageHome, kTicker, kTicker, true, true},
        {"a hotspot that changes the page, then the face", PageHome, horoscope, horoscope, true, false},
        {"back on the sign page twice", PageSignChoice, back, back, true, false},
        {"the face, then a hotspot", PageHome, horoscope + QPoint(0, 1), horoscope, true, false},
        {"the birthday bin twice", PageBirthdayList, QPoint(274, 317), QPoint(274, 317), true, false},
        {"a click in another window, then the face", PageHome, kFace, kFace, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShell fake;
        MouseBoard board;
        board.GoTo(c.page);
        if (c.firstReachesTheBoard) {
            board.RealDoubleClick(c.first, c.second);
        } else {
            board.Press(c.second);
            board.DoubleClick(c.second);
            board.Release(c.second);
        }
        const std::vector<std::string> opened = fake.OpenedAfter(c.opens ? 1 : 0);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{online::BrandPageUrl()} : std::vector<std::string>{});
    }
}

// A double click that a control lets through to the board opens nothing either.
TEST(BoardMouse, ADoubleClickOnAControlOpensNothing) {
    FakeShell fake;
    MouseBoard board;
    board.GoTo(PageBirthdayEdit);
    QWidget* day = board.Control(IDC_DAY);
    ASSERT_TRUE(day->isVisible());
    const QPoint at = day->geometry().center();
    board.Press(at);
    board.Release(at);
    board.Press(at);
    board.DoubleClick(at);
    board.Release(at);
    EXPECT_TRUE(fake.OpenedAfter(0).empty());
}
