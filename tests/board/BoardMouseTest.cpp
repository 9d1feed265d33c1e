// Dragging the board and double-clicking it: a drag begins with the press that starts it
// and ends with its release; a double click never drags and opens the brand page.
#include "board/LumoDesklyDlg.h"
#include "tests/board/OpenBoard.h"

#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeShellOpen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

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
        QElapsedTimer t;
        t.start();
        while (Opened().size() < count && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        t.restart();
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
    std::vector<std::string> expected{"https://news.example/?a=1&b=2", CLumoDesklyDlg::BrandPageUrl()};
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
