// The flat skinned button: hover, pressed and disabled faces, the grey icon, double clicks.
#include "skin/SkinButton.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

using skin::CSkinButton;

// Colour of the top edge's middle pixel and of the face inside.
struct Look {
    // edgeBottom is the middle pixel of the bottom row, the mirror of edgeTop: a raised look has
    // Light on top and Dark below, and a sunken one has them the other way round.
    QRgb edgeTop, edgeBottom, face;
};

// Renders the button through grab() and samples three pixels; for the 100×24 fixture button they
// are (50,0), (50,23) and the face at (95,12).
Look LookOf(CSkinButton& b) {
    const QImage img = b.grab().toImage();
    return {img.pixel(img.width() / 2, 0), img.pixel(img.width() / 2, img.height() - 1),
            img.pixel(img.width() - 5, img.height() / 2)};
}

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(100, 24);
        button.SetActiveOnlyHover(false);
        // The tests below see the first colour as the hover and checked face, and the third as the
        // resting face and resting top edge.
        button.SetColours(skin::RGB(200, 230, 200), skin::RGB(0, 102, 39), skin::RGB(250, 250, 250), skin::RGB(0, 0, 0),
                          skin::RGB(250, 250, 250), skin::RGB(0, 0, 0));
        button.show();
        // Read after show() from the button's own palette; these are the edge colours the raised
        // and sunken looks must use.
        light = button.palette().color(QPalette::Light).rgb();
        dark = button.palette().color(QPalette::Dark).rgb();
    }
    void Enter() {
        // Sent straight to the button at local (5,5), so the hover state changes without moving a
        // real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
    CSkinButton button{QStringLiteral("&Start")};
    QRgb light = 0, dark = 0;
};

TEST_F(SkinButtonTest, FlatAtRestRaisedOnHoverSunkenWhenPressed) {
    Look rest = LookOf(button);
    EXPECT_EQ(rest.edgeTop, qRgb(250, 250, 250));
    EXPECT_EQ(rest.face, qRgb(250, 250, 250));

    Enter();
    EXPECT_TRUE(button.Hovered());
    Look hover = LookOf(button);
    EXPECT_EQ(hover.edgeTop, light);
    EXPECT_EQ(hover.edgeBottom, dark);
    EXPECT_EQ(hover.face, qRgb(200, 230, 200));

    button.setDown(true);
    Look pressed = LookOf(button);
    EXPECT_EQ(pressed.edgeTop, dark);
    EXPECT_EQ(pressed.edgeBottom, light);
    // Released before Leave so that the last check sees the resting look and not a pressed one.
    button.setDown(false);

    Leave();
    EXPECT_FALSE(button.Hovered());
    EXPECT_EQ(LookOf(button).edgeTop, qRgb(250, 250, 250));
}

TEST_F(SkinButtonTest, DisabledIgnoresHoverAndEmbossesItsCaption) {
    Enter();
    // Disabling while hovered clears the hover, and the second Enter shows that a disabled button
    // ignores enter events.
    button.setEnabled(false);
    EXPECT_FALSE(button.Hovered());
    Enter();
    EXPECT_FALSE(button.Hovered());
    // The embossed caption: highlight and shadow pixels, no text colour.
    light = button.palette().color(QPalette::Light).rgb();
    dark = button.palette().color(QPalette::Dark).rgb();
    const QImage img = button.grab().toImage();
    int lightPixels = 0, darkPixels = 0, black = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 1; x < img.width() - 1; ++x) {
            const QRgb c = img.pixel(x, y);
            lightPixels += c == light;
            darkPixels += c == dark;
            black += c == qRgb(0, 0, 0);
        }
    EXPECT_GT(darkPixels, 3);
    EXPECT_GT(lightPixels, 0);
    // Black is set in SetColours, yet it must not appear at all while both emboss colours do.
    EXPECT_EQ(black, 0);
}

TEST_F(SkinButtonTest, ADoubleClickIsTwoPresses) {
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    const QPointF at(10, 10);
    // Press, release, double-click, release: the double-click event has to count as a second
    // press, so two clicked signals are expected, not one.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, button.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &e);
    }
    EXPECT_EQ(clicks, 2);
}

TEST_F(SkinButtonTest, ACheckBoxButtonTogglesOnClickAndStaysSunkenWhileChecked) {
    // In check-box mode each click toggles 0→1→0, and while checked the button is sunken with the
    // hover face colour although no Enter was sent.
    button.SetCheckBox(true);
    EXPECT_EQ(button.GetCheck(), 0);
    button.click();
    EXPECT_EQ(button.GetCheck(), 1);
    Look checked = LookOf(button);
    EXPECT_EQ(checked.edgeTop, dark);
    EXPECT_EQ(checked.edgeBottom, light);
    EXPECT_EQ(checked.face, qRgb(200, 230, 200));
    button.click();
    EXPECT_EQ(button.GetCheck(), 0);
    EXPECT_EQ(LookOf(button).edgeTop, qRgb(250, 250, 250));

    // SetCheck reads back only as 0 or 1: state 2 comes back as 1.
    const struct { int state, expected; } states[] = {{2, 1}, {0, 0}, {1, 1}};
    for (const auto& s : states) {
        button.SetCheck(s.state);
        EXPECT_EQ(button.GetCheck(), s.expected) << s.state;
    }
}

TEST(SkinButtonModes, APlainButtonIgnoresTheCheckState) {
    CSkinButton plain(QStringLiteral("Go"));
    plain.SetCheck(1);
    EXPECT_EQ(plain.GetCheck(), 0);
    plain.click();
    EXPECT_EQ(plain.GetCheck(), 0);
}

TEST(SkinButtonModes, ATransparentFaceShowsTheParentInEveryState) {
    QWidget parent;
    parent.resize(120, 60);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 120, 200));
    parent.setPalette(pal);
    auto* b = new CSkinButton(QStringLiteral("Go"), &parent);
    b->setGeometry(10, 10, 80, 30);
    b->SetActiveOnlyHover(false);
    b->SetColours(skin::RGB(200, 230, 200), skin::RGB(0, 0, 0), skin::RGB(250, 250, 250), skin::RGB(0, 0, 0),
                  skin::RGB(250, 250, 250), skin::RGB(0, 0, 0));
    parent.show();
    // Parent point (84,25) is button-local (74,15): six pixels in from the right of the 80-pixel
    // face and halfway down its 30 rows.
    const QPoint face(10 + 74, 10 + 15);
    EXPECT_EQ(parent.grab().toImage().pixel(face), qRgb(250, 250, 250));

    b->SetTransparent(true);
    // Once transparent, the face pixel is the parent's Window colour instead of the resting face
    // colour set above.
    EXPECT_EQ(parent.grab().toImage().pixel(face), qRgb(10, 120, 200));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    ASSERT_TRUE(b->Hovered());
    const QImage hovered = parent.grab().toImage();
    EXPECT_EQ(hovered.pixel(face), qRgb(10, 120, 200));
    // The hover border is still drawn on the transparent face.
    EXPECT_EQ(hovered.pixel(10 + 40, 10), b->palette().color(QPalette::Light).rgb());
}

// Each channel becomes one luma-weighted grey, so white gives (0.299+0.587+0.114)×255 = 255 and
// black gives 0, while alpha passes through unchanged.
TEST(SkinButtonIcon, GreyCopyKeepsBlackAndGreysTheRest) {
    QImage icon(2, 2, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 255));
    icon.setPixel(1, 0, qRgba(255, 0, 0, 255));
    icon.setPixel(0, 1, qRgba(0, 0, 255, 128));
    icon.setPixel(1, 1, qRgba(255, 255, 255, 255));
    const QImage grey = CSkinButton::GreyCopy(icon);
    EXPECT_EQ(grey.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(76, 76, 76, 255));  // 0.299 × 255
    EXPECT_EQ(grey.pixel(0, 1), qRgba(29, 29, 29, 128));  // 0.114 × 255, alpha kept
    EXPECT_EQ(grey.pixel(1, 1), qRgba(255, 255, 255, 255));
}

}  // namespace
