// A picture decoded from a resource with a 2× variant draws that variant on a painter whose
// device has more than one device pixel per pixel, and its own pixels elsewhere.
// Test resources: RCDATA 9003 is red 8 × 6 with a blue 16 × 12 variant; 9002 (red) has a
// "variant" of its own size, 9004 (red) a cut-off one: both are not used.
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

namespace {

constexpr int kWithFine = 9003;
constexpr int kFineOfWrongSize = 9002;
constexpr int kFineCutOff = 9004;

bool IsRed(QRgb c) { return qRed(c) > 170 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

// Draws the picture at (2, 1) on a canvas of 12 × 9 pixels at `ratio` device pixels per pixel.
QImage DrawOn(const PLDIBSection& picture, double ratio) {
    QImage canvas(qRound(12 * ratio), qRound(9 * ratio), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    picture.Draw(&p, 2, 1);
    return canvas;
}

}  // namespace

TEST(FinePicture, DenseScreensDrawTheFineVariantInTheSamePlace) {
    PLDIBSection picture;
    PLAnyPicDecoder().LoadFromResource(kWithFine, &picture, 32);
    ASSERT_EQ(picture.GetWidth(), 8);
    struct Case {
        double ratio;
        bool fine;
    } cases[] = {{1.0, false}, {1.5, true}, {2.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        QImage out = DrawOn(picture, c.ratio);
        // inside: the picture's middle; outside: the canvas around it
        const QRgb inside = out.pixel(qRound(6 * c.ratio), qRound(4 * c.ratio));
        EXPECT_TRUE(c.fine ? IsBlue(inside) : IsRed(inside));
        EXPECT_EQ(out.pixel(qRound(1 * c.ratio) - 1, qRound(4 * c.ratio)), qRgb(255, 255, 255)) << "left of it";
        EXPECT_EQ(out.pixel(qRound(10 * c.ratio), qRound(4 * c.ratio)), qRgb(255, 255, 255)) << "right of it";
        EXPECT_EQ(out.pixel(qRound(6 * c.ratio), qRound(7 * c.ratio)), qRgb(255, 255, 255)) << "below it";
    }
    EXPECT_EQ(picture.FineImage().size(), QSize(16, 12));
    EXPECT_EQ(picture.FineImage().devicePixelRatio(), 2.0);
}

TEST(FinePicture, ExtractTakesTheSameSourceRectangleAtBothDensities) {
    PLDIBSection picture;
    PLAnyPicDecoder().LoadFromResource(kWithFine, &picture, 32);
    QImage canvas(24, 18, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        picture.DrawExtract(&p, 0, 0, QRect(5, 3, 3, 3));
    }
    EXPECT_TRUE(IsBlue(canvas.pixel(0, 0)));
    EXPECT_TRUE(IsBlue(canvas.pixel(5, 5)));
    EXPECT_EQ(canvas.pixel(6, 2), qRgb(255, 255, 255)) << "only 3 × 3 pixels of the picture are drawn";
    EXPECT_EQ(canvas.pixel(2, 6), qRgb(255, 255, 255));
}

TEST(FinePicture, AFineVariantThatDoesNotFitIsNotUsed) {
    for (int id : {kFineOfWrongSize, kFineCutOff}) {
        SCOPED_TRACE(id);
        PLDIBSection picture;
        PLAnyPicDecoder().LoadFromResource(id, &picture, 32);
        EXPECT_TRUE(picture.FineImage().isNull());
        QImage out = DrawOn(picture, 2.0);
        EXPECT_TRUE(IsRed(out.pixel(12, 8))) << "the 1× picture, enlarged";
    }
}

// The fine variant belongs to the pixels: it goes where they go and is gone with them.
TEST(FinePicture, TheFineVariantTravelsWithThePixels) {
    struct Case {
        const char* what;
        std::function<void(PLDIBSection& loaded, PLDIBSection& other)> change;
        bool otherHasFine;   // `other` after the change
        bool loadedHasFine;  // `loaded` after the change
    } cases[] = {
        {"moved", [](PLDIBSection& l, PLDIBSection& o) { o.MoveFrom(l); }, true, false},
        {"copied", [](PLDIBSection& l, PLDIBSection& o) { o.CreateCopy(l); }, true, true},
        {"decoded from the same bytes, not from the resource",
         [](PLDIBSection&, PLDIBSection& o) {
             platform::ResourceBytes bytes;
             ASSERT_TRUE(platform::FindResource(platform::ResourceType::RCDATA, kWithFine, bytes));
             PLAnyPicDecoder().LoadFromMemory(bytes.data, bytes.size, &o, 32);
         },
         false, true},
        {"new alpha channel",
         [](PLDIBSection& l, PLDIBSection&) {
             PLDIBSection mask;
             mask.Create(l.GetWidth(), l.GetHeight(), 8);
             l.SetAlphaChannel(&mask);
         },
         false, true},
        {"created anew", [](PLDIBSection& l, PLDIBSection&) { l.Create(8, 6, 32); }, false, false},
        {"freed", [](PLDIBSection& l, PLDIBSection&) { l.Free(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLDIBSection loaded, other;
        PLAnyPicDecoder().LoadFromResource(kWithFine, &loaded, 32);
        ASSERT_FALSE(loaded.FineImage().isNull());
        c.change(loaded, other);
        EXPECT_EQ(!other.FineImage().isNull(), c.otherHasFine);
        EXPECT_EQ(!loaded.FineImage().isNull(), c.loadedHasFine);
    }
}
