/*
 * Tests CSystemTray through a FakeTrayIcon it owns: the tooltip limit, the shown, hidden and
 * removed states, retries when no tray host exists, and mouse and menu notifications sent to an
 * owner window. It also covers hiding the owner to the tray and finding the tray area. Board plays
 * the owner and records what reaches it; because notifications are posted, tests run Pump before
 * looking. Further tests cover the icon factory, the sound player and its module loaded on the
 * first sound, and how Qt activation reasons map to mouse messages.
 */
#include "platform/shell/SystemTray.h"

#include "platform/shell/ShellServices.h"
#include "platform/shell/fake/FakeSoundPlayer.h"
#include "platform/shell/fake/FakeTrayIcon.h"
#include "platform/shell/fake/FakeWindowTree.h"
#include "platform/shell/linux/EffectSoundPlayer.h"
#include "platform/shell/linux/SystemTrayIcon.h"
#include "platform/ui/MessageTarget.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QWidget>

using platform::CSystemTray;
using platform::FakeTrayIcon;
using platform::FakeWindowTree;
using platform::WinRect;

namespace {

// The callback message given to Create; it reaches the owner with the icon id as WPARAM and the
// mouse message as LPARAM.
constexpr platform::UINT kCallback = platform::WM_APP + 1;

// Keeps every command and plain message it receives, in arrival order.
class Board : public QWidget, public platform::MessageTarget {
public:
    Board() : MessageTarget(this) {}
    std::vector<std::tuple<platform::UINT, platform::WPARAM, platform::LPARAM>> messages;
    std::vector<platform::UINT> commands;

protected:
    bool OnCommand(platform::UINT id, const platform::CommandPayload&) override {
        commands.push_back(id);
        return true;
    }
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM w, platform::LPARAM l) override {
        messages.emplace_back(msg, w, l);
        return 0;
    }
};

struct TrayFixture : ::testing::Test {
    // The tray takes ownership of the icon; fake is a borrowed pointer that stays valid while tray
    // lives.
    TrayFixture() {
        auto icon = std::make_unique<FakeTrayIcon>();
        fake = icon.get();
        tray = std::make_unique<CSystemTray>(std::move(icon));
    }
    FakeTrayIcon* fake;
    std::unique_ptr<CSystemTray> tray;
    Board board;
};

// What the icon posted to its owner has arrived.
void Pump() { ASSERT_TRUE(testenv::RunPostedEvents()); }

}  // namespace

// The tip is cut to 63 bytes, and the same text reaches the icon. When byte 63 would fall inside a
// two-byte UTF-8 character, that whole character and everything after it go, leaving 62 bytes.
TEST_F(TrayFixture, ALongTipIsCutTo63Characters) {
    const std::string tip(80, 'a');
    ASSERT_TRUE(tray->Create(board.GetSafeHwnd(), kCallback, tip + "", QIcon(), 100, false));
    EXPECT_EQ(tray->Tip(), std::string(63, 'a'));
    EXPECT_EQ(fake->lastTip, std::string(63, 'a'));
    EXPECT_EQ(platform::CutTrayTip("Lumo Deskly 1.0"), "Lumo Deskly 1.0");
    // A character of several bytes is never cut in half.
    EXPECT_EQ(platform::CutTrayTip(std::string(62, 'b') + "\xC3\xA4" + "cc"), std::string(62, 'b'));
}

TEST_F(TrayFixture, ShowAndHideFollowTheStateMachine) {
    // Create shows the icon and HideTrayIcon removes it, so the next Show adds it a second time. A
    // Show while the icon is shown adds nothing, for two adds in all.
    ASSERT_TRUE(tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, false));
    EXPECT_TRUE(fake->shown);
    EXPECT_FALSE(tray->IsHidden());
    // The board hides its icon right after creating it.
    EXPECT_TRUE(tray->HideTrayIcon());
    EXPECT_FALSE(fake->shown);
    EXPECT_TRUE(tray->IsRemoved());
    EXPECT_TRUE(tray->ShowTrayIcon());
    EXPECT_TRUE(fake->shown);
    EXPECT_TRUE(tray->ShowTrayIcon());  // already shown: nothing more is added
    EXPECT_EQ(fake->addCalls, 2);
}

TEST_F(TrayFixture, WithoutATrayHostTheAddIsRetriedOnlyWhileNotHidden) {
    fake->hostAvailable = false;
    // A failed Create leaves the tray hidden with a retry marked, and a host appearing does not
    // show a hidden icon.
    EXPECT_FALSE(tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, false));
    EXPECT_TRUE(tray->IsHidden());
    EXPECT_TRUE(tray->IsRetryPending());
    fake->HostAppears();  // a failed Create leaves it hidden: no retry
    EXPECT_FALSE(fake->shown);
    // An add that fails while the icon counts as shown is retried when a host appears.
    fake->hostAvailable = false;
    CSystemTray second(std::make_unique<FakeTrayIcon>());
    auto& icon = static_cast<FakeTrayIcon&>(second.Icon());
    ASSERT_TRUE(second.Create(board.GetSafeHwnd(), kCallback, "tip", QIcon(), 100, false));
    icon.hostAvailable = false;
    // A failed AddTrayIcon also marks a retry, yet RetryPendingIcon fails and leaves the icon
    // hidden. Only an explicit ShowTrayIcon after the host appears brings it back.
    EXPECT_FALSE(second.AddTrayIcon());
    EXPECT_TRUE(second.IsRetryPending());
    EXPECT_FALSE(second.RetryPendingIcon());  // the delete before the add hid it
    EXPECT_TRUE(second.IsHidden());
    icon.HostAppears();
    EXPECT_TRUE(second.ShowTrayIcon());
    EXPECT_TRUE(icon.shown);
}

TEST_F(TrayFixture, MouseNotificationsArePostedToTheOwner) {
    ASSERT_TRUE(tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, false));
    // A double click and a right press arrive as two posted messages, each carrying the callback
    // id, the icon id 100 and the mouse message.
    fake->Click(platform::WM_LBUTTONDBLCLK);
    fake->Click(platform::WM_RBUTTONDOWN);
    Pump();
    ASSERT_EQ(board.messages.size(), 2u);
    EXPECT_EQ(board.messages[0],
              std::make_tuple(kCallback, platform::WPARAM{100}, platform::LPARAM{platform::WM_LBUTTONDBLCLK}));
    EXPECT_EQ(std::get<2>(board.messages[1]), platform::LPARAM{platform::WM_RBUTTONDOWN});
}

// The item picked from the icon's own menu reaches the owner as the command it stands for,
// each time it is picked; the menu is asked anew each time it may show.
TEST_F(TrayFixture, TheIconsMenuPostsItsCommandsToTheOwner) {
    ASSERT_TRUE(tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, false));
    int asked = 0;
    bool on = false;
    // The callback captures on by reference, so the third item's check changes between the two
    // ShowMenu calls only if the list is built anew each time; asked counts those builds.
    tray->SetMenu([&] {
        ++asked;
        return std::vector<platform::TrayMenuItem>{{false, "&Maximize", 106, false, false},
                                                   {true, {}, 0, false, false},
                                                   {false, "&Play sounds", 152, true, on}};
    });
    std::vector<platform::TrayMenuItem> shown = fake->ShowMenu();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown[2].checked);
    on = true;
    EXPECT_TRUE(fake->ShowMenu()[2].checked);
    EXPECT_EQ(asked, 2);
    // Choosing the same item twice yields two commands, in the order chosen.
    fake->ChooseFromMenu(152);
    fake->ChooseFromMenu(152);
    fake->ChooseFromMenu(106);
    Pump();
    EXPECT_EQ(board.commands, (std::vector<platform::UINT>{152, 152, 106}));
    EXPECT_TRUE(board.messages.empty()) << "no mouse message besides";
}

TEST_F(TrayFixture, HideToTrayAndRestore) {
    // With the last Create argument true, HideToTray hides the board without minimising it.
    // RestoreFromTray shows it at its former size even though the icon was hidden in between.
    ASSERT_TRUE(tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, true));
    board.setGeometry(200, 200, 517, 407);
    board.show();
    tray->ShowTrayIcon();
    tray->HideToTray(&board);
    EXPECT_FALSE(board.isVisible());
    EXPECT_FALSE(board.isMinimized());
    tray->HideTrayIcon();
    tray->RestoreFromTray(&board);
    EXPECT_TRUE(board.isVisible());
    EXPECT_FALSE(board.isMinimized());
    EXPECT_EQ(board.size(), QSize(517, 407));
}

TEST_F(TrayFixture, WithoutATrayHostHidingMinimisesInstead) {
    // With no tray host the board is minimised instead of hidden, and restoring clears the
    // minimised state.
    fake->hostAvailable = false;
    tray->Create(board.GetSafeHwnd(), kCallback, "Lumo Deskly 1.0", QIcon(), 100, true);
    board.show();
    tray->HideToTray(&board);
    EXPECT_TRUE(board.windowState().testFlag(Qt::WindowMinimized));
    tray->RestoreFromTray(&board);
    EXPECT_FALSE(board.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(board.isVisible());
}

// The desktop's icon talks to the session bus: it is made when the tray is created, not
// with the board, and a tray that never was created never makes one.
TEST(TrayIconCreation, TheDesktopsIconIsMadeOnCreateOnly) {
    int made = 0;
    FakeTrayIcon* icon = nullptr;
    // The factory counts its calls and keeps the last icon it made; it is reset to nullptr at the
    // end so it does not outlive this test.
    platform::SetTrayIconFactory([&] {
        ++made;
        auto fake = std::make_unique<FakeTrayIcon>();
        icon = fake.get();
        return fake;
    });
    Board board;
    {
        // A tray that is deleted and hidden without ever being created never calls the factory.
        CSystemTray unused;
        unused.DeleteTrayIcon();
        unused.HideTrayIcon();
    }
    EXPECT_EQ(made, 0);
    {
        CSystemTray tray;
        EXPECT_EQ(made, 0);
        ASSERT_TRUE(tray.Create(board.GetSafeHwnd(), kCallback, "Tip", QIcon(), 7, false));
        EXPECT_EQ(made, 1);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->IsShown());
        EXPECT_TRUE(tray.HideTrayIcon());
        EXPECT_TRUE(tray.ShowTrayIcon());
        EXPECT_EQ(made, 1);  // one icon for the tray's life
    }
    platform::SetTrayIconFactory(nullptr);
}

TEST(TrayArea, FromTheTaskbarsWindowsOrItsEdgeOrTheWorkArea) {
    struct Case {
        const char* name;
        std::function<void(FakeWindowTree&)> build;
        WinRect expected;
    } cases[] = {
        {"horizontal taskbar, clock 3 pixels above its bottom",
         [](FakeWindowTree& t) {
             // The clock lies at the right of the notification area, so the area ends at the
             // clock's left edge: {900, 740, 975, 768}.
             auto bar = t.Add(0, "Shell_TrayWnd", {0, 738, 1024, 768});
             auto notify = t.Add(bar, "TrayNotifyWnd", {900, 740, 1020, 768});
             t.Add(notify, "TrayClockWClass", {975, 742, 1020, 765});
         },
         {900, 740, 975, 768}},
        {"vertical taskbar: the clock is trimmed off the top",
         [](FakeWindowTree& t) {
             // On a vertical bar the clock is at the top of the area, so the area starts at the
             // clock's bottom, 630.
             auto bar = t.Add(0, "Shell_TrayWnd", {0, 0, 60, 768});
             auto notify = t.Add(bar, "TrayNotifyWnd", {0, 600, 60, 700});
             t.Add(notify, "TrayClockWClass", {0, 600, 60, 630});
         },
         {0, 630, 60, 700}},
        {"taskbar without a notification area",
         [](FakeWindowTree& t) {
             t.Add(0, "Shell_TrayWnd", {0, 738, 1024, 768});
         },
         {0, 738, 1024, 768}},
        {"left taskbar known only by its edge",
         [](FakeWindowTree& t) {
             // Known only by its edge, the area is an 84-pixel strip that ends 16 pixels short of
             // the bar's far end. Here that is 768 - 16 = 752 and 752 - 84 = 668; for the bottom
             // bar it is 1024 - 16 = 1008 and 1008 - 84 = 924.
             t.SetTaskbar({0, 0, 60, 768}, platform::ABE_LEFT);
         },
         {0, 668, 60, 752}},
        {"bottom taskbar known only by its edge",
         [](FakeWindowTree& t) {
             t.SetTaskbar({0, 738, 1024, 768}, platform::ABE_BOTTOM);
         },
         {924, 738, 1008, 768}},
        {"an unknown edge leaves the rectangle alone",
         [](FakeWindowTree& t) {
             t.SetTaskbar({0, 738, 1024, 768}, 7);
         },
         {1, 2, 3, 4}},
        {"no taskbar at all: the work area's corner",
         [](FakeWindowTree& t) {
             // With no taskbar, the area is the last 150 by 30 pixels of the work area: 1280 - 150
             // = 1130 and 994 - 30 = 964.
             t.SetWorkArea({0, 0, 1280, 994});
         },
         {1130, 964, 1280, 994}},
    };
    for (const Case& c : cases) {
        FakeWindowTree tree;
        c.build(tree);
        // Starting from {1, 2, 3, 4} lets the unknown-edge case show the rectangle untouched.
        WinRect rect{1, 2, 3, 4};
        CSystemTray::GetTrayArea(rect, tree);
        EXPECT_EQ(rect, c.expected) << c.name;
    }
}

TEST(TrayArea, TheSessionTreeUsesTheTrayIconOrTheWorkArea) {
    // With the session tree and no tray, the area is the work area's 150 by 30 corner. Once a tray
    // with an icon has been created, the area comes from that icon instead.
    platform::SetShellWindowTree(nullptr);
    WinRect rect;
    CSystemTray::GetTrayArea(rect);
    const auto work = platform::ShellWindowTree()->WorkArea();
    EXPECT_EQ(rect, (WinRect{work.right - 150, work.bottom - 30, work.right, work.bottom}));
    CSystemTray tray(std::make_unique<FakeTrayIcon>());
    Board board;
    ASSERT_TRUE(tray.Create(board.GetSafeHwnd(), kCallback, "tip", QIcon(), 100, false));
    CSystemTray::GetTrayArea(rect);
    EXPECT_EQ(rect, (WinRect{900, 740, 924, 764}));
}

TEST(Sounds, AMissingWaveIsReportedAndTheFakeRecords) {
    // With nullptr installed, an unknown wave id is reported as not played. The fake records each
    // id it is given and is removed again at the end.
    platform::SetSoundPlayer(nullptr);
    EXPECT_FALSE(platform::Sounds()->PlayWave(987654));
    auto fake = std::make_shared<platform::FakeSoundPlayer>();
    platform::SetSoundPlayer(fake);
    EXPECT_TRUE(platform::Sounds()->PlayWave(135));
    EXPECT_EQ(fake->played, std::vector<int>{135});
    platform::SetSoundPlayer(nullptr);
}

// Looks for the library name as a substring of this process's memory map.
bool Mapped(const char* library) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// Qt Multimedia and the sound server's client come in with the first sound, not before.
TEST(Sounds, TheSoundModuleIsLoadedByTheFirstSound) {
    // Qt Multimedia must not be mapped yet, so this test needs no earlier test in the process to
    // have played a sound. The player gets two module paths, the first of which does not exist. An
    // unknown wave fails without loading anything, while the first real sound maps both the sound
    // module and Qt Multimedia.
    ASSERT_TRUE(Mapped("libQt6Widgets"));
    ASSERT_FALSE(Mapped("libQt6Multimedia"));
    platform::EffectSoundPlayer player({QStringLiteral("/nonexistent/lumodeskly-sound.so"), DESKLY_SOUND_MODULE});
    EXPECT_FALSE(player.PlayWave(987654));
    EXPECT_FALSE(Mapped("lumodeskly-sound"));
    EXPECT_FALSE(Mapped("libQt6Multimedia"));
    EXPECT_TRUE(player.PlayWave(135));
    EXPECT_TRUE(Mapped("lumodeskly-sound"));
    EXPECT_TRUE(Mapped("libQt6Multimedia"));
}

// A StatusNotifierItem host reports a click on the icon as a trigger and never a double
// click: there the trigger restores the board. An XEmbed tray keeps the double click.
TEST(TrayActivation, TheTriggerIsTheRestoreGestureOnStatusNotifierHostsOnly) {
    using R = QSystemTrayIcon::ActivationReason;
    // A trigger becomes WM_LBUTTONDBLCLK on StatusNotifier hosts and WM_LBUTTONDOWN elsewhere, and
    // a double click always becomes WM_LBUTTONDBLCLK. A context request becomes WM_RBUTTONDOWN,
    // while middle and unknown reasons map to 0.
    struct Case {
        R reason;
        bool statusNotifierHost;
        platform::UINT message;
    } cases[] = {
        {R::Trigger, true, platform::WM_LBUTTONDBLCLK},
        {R::Trigger, false, platform::WM_LBUTTONDOWN},
        {R::DoubleClick, false, platform::WM_LBUTTONDBLCLK},
        {R::DoubleClick, true, platform::WM_LBUTTONDBLCLK},
        {R::Context, true, platform::WM_RBUTTONDOWN},
        {R::Context, false, platform::WM_RBUTTONDOWN},
        {R::MiddleClick, true, 0u},
        {R::Unknown, false, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TrayActivationMessage(c.reason, c.statusNotifierHost), c.message)
            << c.reason << " " << c.statusNotifierHost;
    // A host showing the icon's own menu: its right click is that menu, not a second one of ours.
    EXPECT_EQ(platform::TrayActivationMessage(R::Context, true, true), 0u);
    // The third argument silences the context request only on a StatusNotifier host; elsewhere it
    // still gives WM_RBUTTONDOWN, and a trigger is unaffected.
    EXPECT_EQ(platform::TrayActivationMessage(R::Context, false, true), platform::WM_RBUTTONDOWN);
    EXPECT_EQ(platform::TrayActivationMessage(R::Trigger, true, true), platform::WM_LBUTTONDBLCLK);
}
