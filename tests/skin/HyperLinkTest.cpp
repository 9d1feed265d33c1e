/*
 * These tests cover opening links with FakeShellOpen installed as the platform's shell opener. The
 * fake records the addresses handed to the desktop in opened and the argument lists started as
 * programs in started, and returns the results the test sets. CHyperLinkThread::Run first tries
 * the desktop, then the configured web-page program, and shows any failure as a message box, which
 * MessageBoxRecorder collects. A result above 32 means success, and a smaller one is an error code
 * whose text comes from HyperLinkErrorReason. CHyperLink is the clickable control that starts such
 * a thread.
 */
#include "skin/HyperLink.h"
#include "skin/HyperLinkThread.h"

#include "app/Settings.h"
#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeShellOpen.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using platform::FakeShellOpen;
using skin::CHyperLink;
using skin::CHyperLinkThread;

namespace {

// The box text is "Can't open link:" and a blank line, followed by the reason for code 5.
const std::string kDenied = "Can't open link:\n\nThe operating system denied\naccess to the specified file.";

struct LinkFixture : ::testing::Test {
    // shell is already built by its member initializer when SetUp runs. TearDown removes the fake,
    // so later tests do not find it installed.
    void SetUp() override { platform::SetShellOpener(shell); }
    void TearDown() override { platform::SetShellOpener(nullptr); }
    // Run() works on the calling thread, so opened, started and the boxes are complete as soon as
    // it returns.
    int Open(const std::string& url, const std::string& program = {}) {
        return CHyperLinkThread(url, program, shell).Run();
    }

    std::shared_ptr<FakeShellOpen> shell = std::make_shared<FakeShellOpen>();
    MessageBoxRecorder boxes;
};

}  // namespace

TEST(HyperLinkReasons, EveryCodeHasItsText) {
    const std::pair<int, const char*> table[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {-7, "Unknown Error (-7) occurred."},
    };
    // Codes not in the table, including negative ones, give "Unknown Error (n) occurred.". The
    // text for 26 ends with a space.
    for (const auto& [code, text] : table) EXPECT_EQ(skin::HyperLinkErrorReason(code), text) << code;
}

TEST_F(LinkFixture, WebAndMailAddressesOpenInTheDesktop) {
    EXPECT_GT(Open("https://www.nerovia.example/deskly"), 32);
    EXPECT_GT(Open("mailto:friend@example.org?subject=Hi"), 32);
    // Both addresses reach the desktop unchanged and in call order, and no box is shown.
    EXPECT_EQ(shell->opened,
              (std::vector<std::string>{"https://www.nerovia.example/deskly", "mailto:friend@example.org?subject=Hi"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LinkFixture, OtherSchemesAreRefusedAndNothingRuns) {
    // A handler is configured, so any attempt to fall back to a program would show up in started.
    shell->handlerCommand = "browser %u";
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://files.example/x", "smb://host/share",
          "C:\\Windows\\notepad.exe", "http://", "https:///path-without-host", "http://bad host.example/"}) {
        EXPECT_EQ(Open(url), platform::SE_ERR_ACCESSDENIED) << url;
    }
    EXPECT_TRUE(shell->opened.empty());
    EXPECT_TRUE(shell->started.empty());
    auto shown = boxes.Boxes();
    // Each refused address shows its own box, eight in all.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0].text, kDenied);
    EXPECT_EQ(shown[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
}

TEST_F(LinkFixture, AddressesWithoutSchemeAreTakenFromTheContentServer) {
    // The built-in server; the shell is a fake, so nothing leaves the machine.
    settings::Write(settings::kContentServer, settings::kContentServer.defaultValue);
    // A relative address is joined to the content server whether or not it starts with a slash.
    Open("/news/item1.htm");
    Open("horoscope/today.htm");
    settings::Write(settings::kContentServer, "https://mirror.lumo-deskly.example/base/");
    // A server base ending in a slash keeps its path, and the address is appended after it.
    Open("item2.htm");
    EXPECT_EQ(shell->opened, (std::vector<std::string>{"http://content.lumo-deskly.example/news/item1.htm",
                                                       "http://content.lumo-deskly.example/horoscope/today.htm",
                                                       "https://mirror.lumo-deskly.example/base/item2.htm"}));
}

TEST_F(LinkFixture, WhenTheDesktopFailsTheWebPageProgramGetsTheAddressAsItsOwnArgument) {
    shell->openResult = platform::SE_ERR_NOASSOC;
    // The address carries shell characters (; & $( )). Each case expects it as one whole argument,
    // so no shell parses it.
    const std::string url = "http://x.example/?q=a;b&c=$(id)";
    struct Case {
        const char* exec;
        std::vector<std::string> argv;
    } cases[] = {
        {"firefox-esr %u", {"firefox-esr", url}},
        {"\"/opt/my browser/bin\" --new-window %U --private", {"/opt/my browser/bin", "--new-window", url}},
        {"browser --flag", {"browser", "--flag", url}},
        {"browser %i --open %F", {"browser", "--open", url}},
    };
    for (const Case& c : cases) {
        shell->started.clear();
        shell->handlerCommand = c.exec;
        EXPECT_GT(Open(url), 32) << c.exec;
        ASSERT_EQ(shell->started.size(), 1u) << c.exec;
        EXPECT_EQ(shell->started[0], c.argv) << c.exec;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LinkFixture, FailuresReportTheRightReason) {
    shell->openResult = platform::SE_ERR_NOASSOC;
    // No web-page program: the desktop's own reason stays.
    EXPECT_EQ(Open("http://a.example/"), platform::SE_ERR_NOASSOC);
    // A web-page program that cannot start: its reason replaces the desktop's.
    shell->handlerCommand = "missing-browser %u";
    shell->runResult = platform::SE_ERR_FNF;
    EXPECT_EQ(Open("http://a.example/"), platform::SE_ERR_FNF);
    // Broken quoting counts as no program.
    shell->handlerCommand = "\"unterminated %u";
    // An unclosed quote means the command cannot be parsed, so the result is the same as having no
    // program.
    EXPECT_EQ(Open("http://a.example/"), platform::SE_ERR_NOASSOC);
    auto shown = boxes.Boxes();
    // Each of the three failures shows a box.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text,
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(shown[1].text, "Can't open link:\n\nThe specified file was not found.");
}

TEST_F(LinkFixture, MailLinksKeepOnlyTheirRecipientsSubjectAndBody) {
    struct Case {
        const char* link;
        const char* opened;
    } cases[] = {
        {"mailto:a@b.example?subject=Hi&attach=/home/u/.ssh/id_rsa&body=Text",
         "mailto:a@b.example?subject=Hi&body=Text"},
        {"MAILTO:a@b.example?ATTACHMENT=%2Fetc%2Fpasswd", "MAILTO:a@b.example"},
        {"mailto:a@b.example?cc=c@d.example&Body=x%26y", "mailto:a@b.example?Body=x%26y"},
        {"mailto:&attach=/etc/passwd&subject=Lumo", "mailto:?subject=Lumo"},
        {"mailto:a@b.example", "mailto:a@b.example"},
        {"https://a.example/?attach=1&b=2", "https://a.example/?attach=1&b=2"},  // only mail links
    };
    for (const Case& c : cases) {
        shell->opened.clear();
        EXPECT_GT(Open(c.link), 32) << c.link;
        EXPECT_EQ(shell->opened, std::vector<std::string>{c.opened}) << c.link;
    }
}

TEST_F(LinkFixture, ALinkTooLongForTheDesktopSaysSo) {
    shell->openResult = platform::SE_ERR_NOASSOC;
    shell->handlerCommand = "browser %u";
    shell->runResult = platform::SE_ERR_FNF;
    // The prefix pushes the address past kMaxLinkLength.
    const std::string longLink = "https://a.example/?q=" + std::string(skin::kMaxLinkLength, 'x');
    // The desktop and the program are both configured, yet neither is tried, and kLinkTooLong is
    // returned.
    EXPECT_EQ(Open(longLink), skin::kLinkTooLong);
    EXPECT_TRUE(shell->opened.empty());
    EXPECT_TRUE(shell->started.empty());
    auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Can't open link:\n\nThe address is too long to be opened.");
}

TEST_F(LinkFixture, AGivenProgramIsStartedWithTheAddress) {
    // A given program is started with the address as its single argument, and the desktop is not
    // asked at all.
    EXPECT_GT(Open("https://a.example/", "/usr/bin/my-viewer"), 32);
    ASSERT_EQ(shell->started.size(), 1u);
    EXPECT_EQ(shell->started[0], (std::vector<std::string>{"/usr/bin/my-viewer", "https://a.example/"}));
    EXPECT_TRUE(shell->opened.empty());
}

TEST_F(LinkFixture, AControlWhoseTextIsTheAddressOpensItWhenClicked) {
    QWidget parent;
    parent.resize(300, 100);
    CHyperLink link(&parent);
    // With no SetURL, the text itself becomes the address and the tooltip.
    link.setText("https://www.nerovia.example/deskly");
    link.move(10, 10);
    parent.show();
    EXPECT_EQ(link.GetURL(), "https://www.nerovia.example/deskly");
    EXPECT_EQ(link.toolTip(), "https://www.nerovia.example/deskly");
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link.font().underline());
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    // The click opens the link on another thread, so the test polls, and reads opened under the
    // fake's mutex.
    ASSERT_TRUE(testenv::WaitUntil([&] {
        std::lock_guard lock(shell->mutex);
        return !shell->opened.empty();
    }));
    std::lock_guard lock(shell->mutex);
    EXPECT_EQ(shell->opened, std::vector<std::string>{"https://www.nerovia.example/deskly"});
}

// The opening thread owns what it holds and lets it go when its run ends.
TEST_F(LinkFixture, TheOpeningThreadLetsGoOfWhatItHeldWhenItEnds) {
    // The count before the start. Any reference the thread takes to shell raises it until the
    // thread lets go.
    const long held = shell.use_count();
    CHyperLinkThread::Start("https://www.nerovia.example/thread");
    ASSERT_TRUE(testenv::WaitUntil([&] {
        std::lock_guard lock(shell->mutex);
        // The wait ends only once the address is recorded and the count is back to its old value.
        return !shell->opened.empty() && shell.use_count() == held;
    }));
    std::lock_guard lock(shell->mutex);
    EXPECT_EQ(shell->opened, std::vector<std::string>{"https://www.nerovia.example/thread"});
}

TEST(HyperLinkControl, ColoursFollowHoverPressAndVisited) {
    // As the checks show, the arguments are in the order: normal (1, 2, 3), pressed (4, 5, 6),
    // visited (7, 8, 9), then hover (10, 11, 12). They are shared by every CHyperLink, so the end
    // of this test sets them again.
    CHyperLink::SetColours(skin::RGB(1, 2, 3), skin::RGB(4, 5, 6), skin::RGB(7, 8, 9), skin::RGB(10, 11, 12));
    QWidget parent;
    parent.resize(300, 100);
    CHyperLink link(&parent);
    link.setText("site");
    link.SetURL("https://www.nerovia.example/");
    parent.show();
    parent.activateWindow();
    // The window must be active before hover and focus changes take effect on the link.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    EXPECT_EQ(link.CurrentColour(), QColor(1, 2, 3));
    QTest::mouseMove(&link, QPoint(2, 2));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(link.CurrentColour(), QColor(1, 2, 3));  // hover colour is off by default
    link.SetOptions(link.Options() | CHyperLink::kHoverColour);
    // The hover colour applies as soon as the option is set, while the mouse is still over the
    // link.
    EXPECT_EQ(link.CurrentColour(), QColor(10, 11, 12));
    link.SetOptions(CHyperLink::kDefaultOptions | CHyperLink::kOpenOnButtonDown);  // keeps the test from opening
    // The press below opens the link, so a fresh fake catches it. It is removed at the end.
    platform::SetShellOpener(std::make_shared<FakeShellOpen>());
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(link.hasFocus());  // the default options take the focus on a click
    EXPECT_TRUE(link.IsPressed());
    EXPECT_EQ(link.CurrentColour(), QColor(4, 5, 6));
    link.clearFocus();
    // Losing focus ends both pressed and hover, which leaves the visited colour to show.
    EXPECT_FALSE(link.IsPressed());
    EXPECT_FALSE(link.IsHovering());
    link.SetVisited(true);
    EXPECT_EQ(link.CurrentColour(), QColor(7, 8, 9));
    platform::SetShellOpener(nullptr);
    CHyperLink::SetColours(skin::RGB(0, 0, 238), skin::RGB(238, 0, 0), skin::RGB(85, 26, 139));
}

TEST(HyperLinkControl, ResizingToTheTextKeepsTheAnchorOfItsAlignment) {
    struct Case {
        Qt::Alignment align;
        int anchor;  // 0 left, 1 centre, 2 right
    } cases[] = {{Qt::AlignLeft | Qt::AlignTop, 0},
                 {Qt::AlignHCenter | Qt::AlignTop, 1},
                 {Qt::AlignRight | Qt::AlignVCenter, 2}};
    for (const Case& c : cases) {
        QWidget parent;
        CHyperLink link(&parent);
        link.setAlignment(c.align);
        link.setText("Lumo");
        link.setGeometry(50, 40, 200, 30);
        const QRect before = link.geometry();
        // SubclassStatic resizes the control to its text's single-line size. It keeps the left
        // edge, the centre or the right edge according to the horizontal alignment, and the top or
        // the vertical centre according to the vertical alignment.
        link.SubclassStatic();
        const QRect after = link.geometry();
        const QSize text = QFontMetrics(link.font()).size(Qt::TextSingleLine, "Lumo");
        EXPECT_EQ(after.size(), text);
        const int anchorBefore[] = {before.left(), before.center().x(), before.x() + before.width()};
        const int anchorAfter[] = {after.left(), after.center().x(), after.x() + after.width()};
        // A centre may move by one pixel from integer halving, while an edge must stay exactly in
        // place.
        EXPECT_NEAR(anchorAfter[c.anchor], anchorBefore[c.anchor], c.anchor == 1 ? 1 : 0);
        const bool vcentre = (c.align & Qt::AlignVCenter) != 0;
        EXPECT_NEAR(vcentre ? after.center().y() : after.top(), vcentre ? before.center().y() : before.top(),
                    vcentre ? 1 : 0);
        // SetURL returns the control's text here, and the new address becomes the tooltip.
        EXPECT_EQ(link.SetURL("https://a.example/"), "Lumo");
        EXPECT_EQ(link.toolTip(), "https://a.example/");
    }
}
