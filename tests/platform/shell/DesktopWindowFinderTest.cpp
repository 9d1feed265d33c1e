/*
 * Tests DesktopWindowFinder on a FakeWindowTree built with Add(parent, class), and once on the
 * live SessionWindowTree. Refresh returns 0 and sets DesktopView when it finds the list view. It
 * returns -2 without any shell view and -3 with a shell view but no list view. A shell view found
 * below Progman is remembered across finder instances until ForgetShellView is called, so the
 * fixture clears it before and after each test.
 */
#include "platform/shell/DesktopWindowFinder.h"

#include "platform/shell/fake/FakeWindowTree.h"
#include "platform/shell/linux/SessionWindowTree.h"

#include <gtest/gtest.h>

using platform::DesktopWindowFinder;
using platform::FakeWindowTree;
using platform::ShellWindow;

namespace {

struct FinderFixture : ::testing::Test {
    void SetUp() override { DesktopWindowFinder::ForgetShellView(); }
    void TearDown() override { DesktopWindowFinder::ForgetShellView(); }
    std::shared_ptr<FakeWindowTree> tree = std::make_shared<FakeWindowTree>();
};

}  // namespace

// Progman holds SHELLDLL_DefView, which holds SysListView32: the list view is the desktop and
// UnderWorker stays false.
TEST_F(FinderFixture, TheListViewBelowProgman) {
    auto progman = tree->Add(0, "Progman");
    auto view = tree->Add(progman, "SHELLDLL_DefView");
    auto list = tree->Add(view, "SysListView32");
    DesktopWindowFinder finder(tree);
    EXPECT_EQ(finder.Refresh(), 0);
    EXPECT_EQ(finder.DesktopView(), list);
    EXPECT_FALSE(finder.UnderWorker());
    EXPECT_EQ(finder.FindShellView(), view);
}

// With the active desktop setting on but no browser window, FindDesktopView(true) reports -3, and
// Refresh still settles on the list view.
TEST_F(FinderFixture, ActiveDesktopWithoutItsBrowserFallsBackToTheListView) {
    tree->SetActiveDesktopSetting(true);
    auto progman = tree->Add(0, "Progman");
    auto view = tree->Add(progman, "SHELLDLL_DefView");
    auto list = tree->Add(view, "SysListView32");
    DesktopWindowFinder finder(tree);
    EXPECT_TRUE(finder.IsActiveDesktop());
    EXPECT_EQ(finder.FindDesktopView(true), -3);
    EXPECT_EQ(finder.Refresh(), 0);
    EXPECT_EQ(finder.DesktopView(), list);
}

// When the browser window sits beside the list view, it is chosen over the list view.
TEST_F(FinderFixture, ActiveDesktopFindsItsBrowserWindow) {
    tree->SetActiveDesktopSetting(true);
    auto progman = tree->Add(0, "Progman");
    auto view = tree->Add(progman, "SHELLDLL_DefView");
    tree->Add(view, "SysListView32");
    auto host = tree->Add(view, "Internet Explorer_Server");
    DesktopWindowFinder finder(tree);
    EXPECT_EQ(finder.Refresh(), 0);
    EXPECT_EQ(finder.DesktopView(), host);
}

TEST_F(FinderFixture, AnUnreadableSettingCountsAsOff) {
    tree->SetActiveDesktopSetting(std::nullopt);
    EXPECT_FALSE(DesktopWindowFinder(tree).IsActiveDesktop());
}

// A top-level window of another class that holds a shell view is passed over. The shell view below
// WorkerW is used, and UnderWorker becomes true.
TEST_F(FinderFixture, TheShellViewBelowAWorkerWindow) {
    tree->Add(0, "Progman");
    auto early = tree->Add(0, "Button");  // sorts before "Worker": not a worker
    tree->Add(early, "SHELLDLL_DefView");
    auto worker = tree->Add(0, "WorkerW");
    auto view = tree->Add(worker, "SHELLDLL_DefView");
    auto list = tree->Add(view, "SysListView32");
    DesktopWindowFinder finder(tree);
    EXPECT_EQ(finder.Refresh(), 0);
    EXPECT_EQ(finder.DesktopView(), list);
    EXPECT_TRUE(finder.UnderWorker());
}

// With no shell view, FindShellView returns Progman itself and Refresh returns -2; an empty tree
// gives -2 as well.
TEST_F(FinderFixture, MissingWindowsGiveTheirCodes) {
    auto progman = tree->Add(0, "Progman");
    DesktopWindowFinder finder(tree);
    EXPECT_EQ(finder.FindShellView(), progman);
    EXPECT_EQ(finder.Refresh(), -2);
    tree->Add(progman, "SHELLDLL_DefView");
    EXPECT_EQ(finder.Refresh(), -3);
    EXPECT_EQ(DesktopWindowFinder(std::make_shared<FakeWindowTree>()).Refresh(), -2);
}

// A view below Progman is still returned after being renamed, until ForgetShellView is called. A
// view below WorkerW is looked up anew each time, so renaming it falls back to Progman at once.
TEST_F(FinderFixture, OnlyTheShellViewBelowProgmanIsKeptForGood) {
    auto progman = tree->Add(0, "Progman");
    auto view = tree->Add(progman, "SHELLDLL_DefView");
    EXPECT_EQ(DesktopWindowFinder(tree).FindShellView(), view);
    tree->Rename(view, "Static");
    EXPECT_EQ(DesktopWindowFinder(tree).FindShellView(), view);  // kept while the window exists
    DesktopWindowFinder::ForgetShellView();
    EXPECT_EQ(DesktopWindowFinder(tree).FindShellView(), progman);

    auto worker = tree->Add(0, "WorkerW");
    auto workerView = tree->Add(worker, "SHELLDLL_DefView");
    EXPECT_EQ(DesktopWindowFinder(tree).FindShellView(), workerView);
    tree->Rename(workerView, "Static");
    EXPECT_EQ(DesktopWindowFinder(tree).FindShellView(), progman);  // looked up again each time
}

// The session tree always offers a shell view holding a list view, but no Shell_TrayWnd. With no
// fixture here, the remembered view is forgotten at both ends.
TEST(SessionDesktop, ADesktopAlwaysExists) {
    DesktopWindowFinder::ForgetShellView();
    auto tree = std::make_shared<platform::SessionWindowTree>();
    DesktopWindowFinder finder(tree);
    EXPECT_EQ(finder.Refresh(), 0);
    EXPECT_EQ(tree->ClassName(finder.DesktopView()), "SysListView32");
    EXPECT_EQ(tree->ClassName(finder.FindShellView()), "SHELLDLL_DefView");
    EXPECT_EQ(tree->FindTopLevel("Shell_TrayWnd"), platform::kNoShellWindow);
    DesktopWindowFinder::ForgetShellView();
}
