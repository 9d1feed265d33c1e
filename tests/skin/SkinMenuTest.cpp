#include "skin/SkinMenu.h"

#include "app/WindowPosition.h"
#include "platform/ui/MessageTarget.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

using skin::CSkinMenu;

namespace {

// Stands in for the board: opens the menu on a right press and records commands.
class Owner : public QWidget, public platform::MessageTarget {
public:
    Owner() : MessageTarget(this) {
        setGeometry(100, 100, 300, 200);
        show();
    }
    CSkinMenu menu;
    std::vector<platform::UINT> commands;
    std::function<void(QPoint)> onRightPress;

protected:
    bool OnCommand(platform::UINT id, const platform::CommandPayload&) override {
        commands.push_back(id);
        return true;
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && onRightPress) onRightPress(e->globalPosition().toPoint());
    }
};

// What the menu posted in answer to the last event has run.
void Pump() { ASSERT_TRUE(testenv::RunPostedEvents()); }

void Fill(CSkinMenu& menu) {
    menu.SetFont(QApplication::font());
    menu.Load(-1);
    menu.AddItem(0, "E&xit", 57665, 4);
    menu.AddItem(0, "&Minimize", 106, 6);
    menu.AddItem(CSkinMenu::kSeparator, "");
    menu.AddItem(CSkinMenu::kGrey, "&Grey item", 900);
    menu.AddItem(CSkinMenu::kBold, "&Notes", 150);
    menu.AddItem(0, "Also &notes", 151);
}

QPoint ItemCentre(const CSkinMenu& menu, int index) {
    const auto& item = menu.Items()[static_cast<std::size_t>(index)];
    return QPoint(40, item.top + item.height / 2);
}

}  // namespace

TEST(SkinMenu, LaysOutItemsFromTheTopWithTheWidestText) {
    Owner owner;
    Fill(owner.menu);
    owner.menu.Show(150, 150, &owner);
    const auto& items = owner.menu.Items();
    std::vector<int> tops, heights;
    for (const auto& item : items) {
        tops.push_back(item.top);
        heights.push_back(item.height);
    }
    EXPECT_EQ(tops, (std::vector<int>{3, 20, 37, 42, 59, 76}));
    EXPECT_EQ(heights, (std::vector<int>{17, 17, 5, 17, 17, 17}));
    EXPECT_EQ(owner.menu.MenuHeight(), 3 + 5 * 17 + 5 + 2);
    int widest = QFontMetrics(QApplication::font()).size(Qt::TextShowMnemonic, "Also &notes").width();
    QFont bold = QApplication::font();
    bold.setWeight(QFont::Bold);
    widest = std::max(widest, QFontMetrics(bold).size(Qt::TextShowMnemonic, "&Notes").width());
    EXPECT_EQ(owner.menu.MenuWidth(), widest + 42);
    ASSERT_NE(owner.menu.Window(), nullptr);
    EXPECT_EQ(owner.menu.Window()->objectName(), QString(CSkinMenu::kWindowClass));
    EXPECT_EQ(owner.menu.Window()->size(), QSize(owner.menu.MenuWidth(), owner.menu.MenuHeight()));
    EXPECT_TRUE(owner.menu.Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(owner.menu.TrackingState(), CSkinMenu::kShownWithCapture);
}

TEST(SkinMenu, ReleasingTheButtonThatOpenedItChoosesNothing) {
    Owner owner;
    Fill(owner.menu);
    owner.onRightPress = [&](QPoint at) { owner.menu.Show(at.x(), at.y(), &owner); };
    QTest::mousePress(owner.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    QWidget* window = owner.menu.Window();
    ASSERT_NE(window, nullptr);
    // Still holding the button, the mouse moves onto "&Minimize" and lets go there.
    QTest::mouseMove(window->windowHandle(), ItemCentre(owner.menu, 1));
    EXPECT_EQ(owner.menu.HighlightedIndex(), 1);
    QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, ItemCentre(owner.menu, 1));
    Pump();
    EXPECT_TRUE(owner.menu.IsOpen());
    EXPECT_TRUE(owner.commands.empty());
    // A real click afterwards chooses.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, ItemCentre(owner.menu, 1));
    Pump();
    EXPECT_FALSE(owner.menu.IsOpen());
    EXPECT_EQ(owner.commands, std::vector<platform::UINT>{106});
    EXPECT_EQ(owner.menu.TrackingState(), CSkinMenu::kIdle);
}

TEST(SkinMenu, AClickOutsideClosesItWithoutACommand) {
    Owner owner;
    Fill(owner.menu);
    owner.menu.Show(250, 120, &owner);
    ASSERT_TRUE(owner.menu.IsOpen());
    // The click lands on the owner's face, left of the menu; the capture brings it to the menu.
    QTest::mousePress(owner.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(owner.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    Pump();
    EXPECT_FALSE(owner.menu.IsOpen());
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(owner.menu.ChosenCommand(), 0u);
}

TEST(SkinMenu, SeparatorsAndTheFrameAreNoHits) {
    Owner owner;
    Fill(owner.menu);
    owner.menu.Show(150, 150, &owner);
    QWidget* window = owner.menu.Window();
    QTest::mouseMove(window->windowHandle(), QPoint(40, owner.menu.Items()[2].top + 2));
    EXPECT_EQ(owner.menu.HighlightedIndex(), -1);
    QTest::mouseMove(window->windowHandle(), QPoint(2, 10));
    EXPECT_EQ(owner.menu.HighlightedIndex(), -1);
    QTest::mouseMove(window->windowHandle(), ItemCentre(owner.menu, 4));
    EXPECT_EQ(owner.menu.HighlightedIndex(), 4);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(40, owner.menu.Items()[2].top + 2));
    Pump();
    EXPECT_TRUE(owner.menu.IsOpen());  // a click inside on a separator closes nothing
}

TEST(SkinMenu, AcceleratorsChooseInEitherCaseAndSkipGreyItems) {
    struct Case {
        char key;
        platform::UINT command;
    } cases[] = {{'X', 57665}, {'x', 57665}, {'M', 106}, {'n', 150}, {'g', 0}};
    for (const Case& c : cases) {
        Owner owner;
        Fill(owner.menu);
        owner.menu.Show(150, 150, &owner);
        QTest::keyClick(owner.menu.Window(), c.key);
        Pump();
        if (c.command == 0) {
            EXPECT_TRUE(owner.menu.IsOpen()) << c.key;
            EXPECT_TRUE(owner.commands.empty()) << c.key;
        } else {
            EXPECT_FALSE(owner.menu.IsOpen()) << c.key;
            EXPECT_EQ(owner.commands, std::vector<platform::UINT>{c.command}) << c.key;
        }
    }
}

// Items: 0 Exit, 1 Minimize, 2 separator, 3 grey, 4 Notes, 5 Also notes.
TEST(SkinMenu, ArrowsMoveOverChoosableItemsAndEnterOrEscapeEndsTheMenu) {
    struct Case {
        std::vector<int> keys;
        int highlighted;         // after the keys, when still open
        platform::UINT command;  // posted; 0 = none
        bool open;
    } cases[] = {
        {{Qt::Key_Down}, 0, 0, true},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 4, 0, true},  // over the separator and the grey item
        {{Qt::Key_Up}, 5, 0, true},                                // round the end
        {{Qt::Key_Down, Qt::Key_Up}, 5, 0, true},
        {{Qt::Key_End, Qt::Key_Down}, 0, 0, true},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, -1, 106, false},
        {{Qt::Key_Up, Qt::Key_Space}, -1, 151, false},
        {{Qt::Key_Return}, -1, 0, true},  // nothing highlighted yet: nothing chosen
        {{Qt::Key_Down, Qt::Key_Escape}, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        Owner owner;
        Fill(owner.menu);
        owner.menu.Show(150, 150, &owner);
        for (int key : c.keys) QTest::keyClick(owner.menu.Window(), static_cast<Qt::Key>(key));
        Pump();
        EXPECT_EQ(owner.menu.IsOpen(), c.open);
        if (c.open) {
            EXPECT_EQ(owner.menu.HighlightedIndex(), c.highlighted);
        }
        const std::vector<platform::UINT> posted =
            c.command ? std::vector<platform::UINT>{c.command} : std::vector<platform::UINT>{};
        EXPECT_EQ(owner.commands, posted);
    }
}

TEST(SkinMenu, OpensInsideTheWorkAreaNearTheBottomRightCorner) {
    Owner owner;
    Fill(owner.menu);
    const QRect work = app::PrimaryWorkArea();
    const int right = work.x() + work.width(), bottom = work.y() + work.height();
    owner.menu.Show(right - 5, bottom - 5, &owner);
    ASSERT_TRUE(owner.menu.IsOpen());
    const QRect placed = owner.menu.Window()->geometry();
    EXPECT_EQ(placed.topLeft(), QPoint(right - owner.menu.MenuWidth(), bottom - owner.menu.MenuHeight()));
    // A point with room to spare keeps its place.
    owner.menu.Show(work.x() + 10, work.y() + 20, &owner);
    EXPECT_EQ(owner.menu.Window()->pos(), QPoint(work.x() + 10, work.y() + 20));
}

TEST(SkinMenu, ResultGoesToTheGivenWindowAndLoadClosesAnOpenMenu) {
    Owner owner, other;
    Fill(owner.menu);
    owner.menu.Show(150, 150, &owner, false, false, other.GetSafeHwnd());
    QTest::keyClick(owner.menu.Window(), 'm');
    Pump();
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(other.commands, std::vector<platform::UINT>{106});

    owner.menu.Show(150, 150, &owner);
    owner.menu.Load(-1);
    Pump();
    EXPECT_FALSE(owner.menu.IsOpen());
    EXPECT_TRUE(owner.menu.Items().empty());
    EXPECT_TRUE(owner.commands.empty());
}

TEST(SkinMenu, DrawsTheHighlightBarInTheItemsOwnColour) {
    Owner owner;
    owner.menu.SetBackgroundColour(skin::RGB(250, 250, 250));
    owner.menu.SetFont(QApplication::font());
    QImage strip(176, 15, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixel(2 * 16 + 5, 7, qRgb(0, 0, 200));
    owner.menu.Load(strip);
    owner.menu.AddItem(0, "&Web", 107, 2, skin::RGB(48, 127, 72));
    owner.menu.AddItem(0, "&Plain", 152);
    owner.menu.Show(150, 150, &owner);
    QWidget* window = owner.menu.Window();
    QTest::mouseMove(window->windowHandle(), ItemCentre(owner.menu, 0));
    const QImage shot = window->grab().toImage();
    const int y = owner.menu.Items()[0].top;
    EXPECT_EQ(shot.pixelColor(owner.menu.MenuWidth() - 5, y + 2), QColor(48, 127, 72));  // the bar
    EXPECT_EQ(shot.pixelColor(4 + 5, y + 1 + 7), QColor(0, 0, 200));                     // picture 2
    EXPECT_EQ(shot.pixelColor(4 + 1, y + 1 + 1), QColor(250, 250, 250));                 // magenta keyed out
    const int y1 = owner.menu.Items()[1].top;
    EXPECT_EQ(shot.pixelColor(owner.menu.MenuWidth() - 5, y1 + 2), QColor(250, 250, 250));
}

// Watches how a window goes: through deleteLater (a deferred-delete event reaches it
// first) or by a plain delete, which from inside its own handler leaves Qt reading freed
// memory on the way out of that handler.
class DeletionWatch : public QObject {
public:
    explicit DeletionWatch(QWidget* window) : window_(window) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { gone_ = true; });
    }
    bool Gone() const { return gone_; }
    bool Deferred() const { return deferred_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_ && e->type() == QEvent::DeferredDelete) deferred_ = true;
        return false;
    }

private:
    QObject* window_;
    bool gone_ = false;
    bool deferred_ = false;
};

void DeleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The menu closes from inside its window's own mouse handler: the window is hidden at once
// and deleted afterwards.
TEST(SkinMenu, ARightClickOutsideClosesItAndTheWindowGoesLater) {
    Owner owner;
    Fill(owner.menu);
    owner.onRightPress = [&](QPoint at) { owner.menu.Show(at.x(), at.y(), &owner); };
    QTest::mousePress(owner.windowHandle(), Qt::RightButton, {}, QPoint(150, 120));
    QTest::mouseRelease(owner.windowHandle(), Qt::RightButton, {}, QPoint(150, 120));
    QWidget* window = owner.menu.Window();
    ASSERT_NE(window, nullptr);
    DeletionWatch watch(window);
    // The capture brings the press on the owner's face to the menu, which closes.
    QTest::mousePress(owner.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(owner.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(owner.menu.IsOpen());
    Pump();
    DeleteLaterNow();
    EXPECT_TRUE(watch.Gone());
    EXPECT_TRUE(watch.Deferred()) << "deleted inside its own mouse handler";
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(owner.menu.TrackingState(), CSkinMenu::kIdle);
}

// Choosing by key also closes the menu from inside a handler of its window.
TEST(SkinMenu, AChoiceByKeyPostsTheCommandAndTheWindowGoesLater) {
    Owner owner;
    Fill(owner.menu);
    owner.menu.Show(150, 150, &owner);
    QWidget* window = owner.menu.Window();
    DeletionWatch watch(window);
    QTest::keyClick(window, 'x');
    EXPECT_FALSE(owner.menu.IsOpen());
    Pump();
    DeleteLaterNow();
    EXPECT_TRUE(watch.Gone());
    EXPECT_TRUE(watch.Deferred()) << "deleted inside its own key handler";
    EXPECT_EQ(owner.commands, std::vector<platform::UINT>{57665});
}

// A proper popup: it opens at the point, and when the desktop closes it (an outside click
// the window system saw first, Wayland's popup dismissal) the menu is closed without a
// command and its window goes later.
TEST(SkinMenu, IsAPopupAtThePointAndADismissalChoosesNothing) {
    Owner owner;
    Fill(owner.menu);
    owner.menu.Show(160, 170, &owner);
    QWidget* window = owner.menu.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowType(), Qt::Popup);
    EXPECT_EQ(window->pos(), QPoint(160, 170));
    EXPECT_EQ(QApplication::activePopupWidget(), window);
    DeletionWatch watch(window);
    window->close();
    EXPECT_FALSE(owner.menu.IsOpen());
    EXPECT_EQ(owner.menu.TrackingState(), CSkinMenu::kIdle);
    Pump();
    DeleteLaterNow();
    EXPECT_TRUE(watch.Gone());
    EXPECT_TRUE(owner.commands.empty());
}
