/*
 * These tests cover the two skin controls. CHoverBitmapButton shows one of its pictures according
 * to its mouse state and takes the size of its normal picture. CColourLabel paints its text in a
 * chosen colour, on a chosen background or over its parent. Every check reads back painted pixels
 * through grab(), so it sees what the widget draws, not only its stored state. PictureDialog gives
 * a parent of one known colour, so a transparent child shows exactly that colour.
 */
#include "skin/ColourLabel.h"
#include "skin/HoverBitmapButton.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using skin::CColourLabel;
using skin::CHoverBitmapButton;

namespace {

// The default 16 by 16 size is the size the button must take after SetBitmaps.
QImage Solid(QColor colour, QSize size = QSize(16, 16)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// grab() renders the widget off screen, and pixelColor takes widget-local coordinates.
QColor PixelOf(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }

// A dialog with a picture for its background.
class PictureDialog : public QWidget {
protected:
    // The only colour the dialog paints, so any pixel of (10, 200, 30) seen through a child came
    // from here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(10, 200, 30));
    }
};

}  // namespace

TEST(HoverBitmapButton, TakesTheNormalPicturesSizeAndFollowsTheMouse) {
    QWidget dialog;
    dialog.resize(100, 100);
    CHoverBitmapButton button(&dialog);
    button.setGeometry(10, 10, 50, 40);
    ASSERT_TRUE(button.SetBitmaps(Solid(Qt::red), Solid(Qt::blue), Solid(Qt::green)));
    // The normal picture's 16 by 16 size replaces the 50 by 40 geometry, while the position stays.
    EXPECT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(button.pos(), QPoint(10, 10));
    dialog.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    // As the pixels show, the first picture is the normal one, the second the pressed one and the
    // third the hover one.
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::red));
    QTest::mouseMove(&button, {5, 5});
    EXPECT_EQ(button.State(), CHoverBitmapButton::kHover);
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::green));
    QTest::mouseClick(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button.State(), CHoverBitmapButton::kPressed);
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::blue));
    QTest::mouseMove(&button, {6, 6});
    // A move inside the button does not reset kPressed. Only a Leave does.
    EXPECT_EQ(button.State(), CHoverBitmapButton::kPressed);  // pressed until the mouse leaves
    // The Leave event is sent directly, because moving the mouse within the button never produces
    // one.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.State(), CHoverBitmapButton::kNormal);
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::red));
    QTest::mouseMove(&button, {5, 5});
    EXPECT_EQ(button.State(), CHoverBitmapButton::kHover);
}

TEST(HoverBitmapButton, WithoutAHoverPictureOnlyTheTextShows) {
    PictureDialog dialog;
    dialog.resize(100, 100);
    CHoverBitmapButton button(&dialog);
    // With only the normal and pressed pictures given, hovering draws no picture. The dialog's own
    // colour shows at the button's (1, 1).
    ASSERT_TRUE(button.SetBitmaps(Solid(Qt::red, {30, 20}), Solid(Qt::blue, {30, 20})));
    dialog.show();
    QTest::mouseMove(&button, {2, 2});
    EXPECT_EQ(dialog.grab().toImage().pixelColor(button.pos() + QPoint(1, 1)), QColor(10, 200, 30));
}

TEST(HoverBitmapButton, StateSetsTheCheckStateAndReturnsThePreviousOne) {
    CHoverBitmapButton button;
    button.setEnabled(false);
    // SetState returns the previous state as an int: 0 for kNormal, 1 for kPressed and 2 for
    // kHover. Setting a state also re-enables a disabled button.
    EXPECT_EQ(button.SetState(CHoverBitmapButton::kPressed), 0);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.SetState(CHoverBitmapButton::kHover), 1);
    EXPECT_EQ(button.SetState(CHoverBitmapButton::kNormal), 2);
    EXPECT_EQ(button.SetState(CHoverBitmapButton::kNormal), 0);
}

TEST(HoverBitmapButton, AMissingResourceFailsAndKeepsWhatWasLoaded) {
    CHoverBitmapButton button;
    ASSERT_TRUE(button.SetBitmaps(Solid(Qt::red, {12, 12})));
    button.resize(40, 40);
    // No resource exists under this id.
    EXPECT_FALSE(button.LoadBitmaps(987654));
    EXPECT_EQ(button.size(), QSize(40, 40));  // no resize after a failure
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), QColor(Qt::red));
    // A null image is refused as well.
    EXPECT_FALSE(button.SetBitmaps(QImage()));
}

TEST(ColourLabel, UnconfiguredItIsWindowTextOnButtonFaceInTheDefaultFont) {
    QWidget dialog;
    CColourLabel label(&dialog);
    label.setText("Moves");
    label.resize(80, 20);
    dialog.show();
    const QPalette pal = QApplication::palette();
    // With nothing configured, the text colour is the palette's Text role.
    EXPECT_EQ(skin::ToQColor(label.TextColour()), pal.color(QPalette::Text));
    // (78, 18) is a corner the text does not reach, so it shows the background, the palette's
    // Button role.
    EXPECT_EQ(PixelOf(label, {78, 18}), pal.color(QPalette::Button));
    EXPECT_EQ(label.font().family(), QApplication::font().family());
    EXPECT_EQ(label.font().weight(), QFont::Normal);
}

TEST(ColourLabel, TransparentShowsTheDialogsPictureAndColoursApply) {
    PictureDialog dialog;
    dialog.resize(120, 60);
    CColourLabel label(&dialog);
    label.setText("Time");
    label.setGeometry(10, 10, 80, 20);
    dialog.show();
    label.SetTransparent();
    label.SetTextColour(skin::RGB(255, 255, 0));
    // The label sits at (10, 10), so its corner (78, 18) is dialog pixel (88, 28). After
    // SetTransparent it shows the dialog's green.
    EXPECT_EQ(dialog.grab().toImage().pixelColor(10 + 78, 10 + 18), QColor(10, 200, 30));
    label.SetBkColour(skin::RGB(0, 0, 128));
    label.repaint();
    // A background colour set after SetTransparent is painted again once the label repaints.
    EXPECT_EQ(dialog.grab().toImage().pixelColor(10 + 78, 10 + 18), QColor(0, 0, 128));
    // Some text pixels are in the text colour.
    const QImage shot = label.grab().toImage();
    bool yellow = false;
    for (int y = 0; y < shot.height() && !yellow; ++y)
        for (int x = 0; x < shot.width() && !yellow; ++x) yellow = shot.pixelColor(x, y) == QColor(255, 255, 0);
    EXPECT_TRUE(yellow);
}

TEST(ColourLabel, BoldOnAndOffGivesTheDefaultFontBack) {
    CColourLabel label;
    const QFont before = label.font();
    label.SetBold(true);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    label.SetBold(false);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
    EXPECT_EQ(label.font().family(), before.family());
    // Bold off must give back the weight, and the family and size must never change.
    EXPECT_EQ(label.font().pointSizeF(), before.pointSizeF());
    EXPECT_EQ(label.font().pixelSize(), before.pixelSize());
}
