// The skin-blended bitmap over the process-wide skin background.
#include "image/PLFilterCrop.h"
#include "image/SkinBackground.h"
#include "image/SkinBlendBitmap.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

#include <QPainter>

using imagetest::Fill32;
using imagetest::Pixel;

namespace {

// Installs a fresh background as the process-wide skin before each test and removes it after, so
// no later test finds a pointer to this fixture's bitmap once it is gone.
class SkinBlend : public ::testing::Test {
protected:
    // A 300 × 20 background: colour from the position, alpha from the row (row 0: 0,
    // row 1: 255, row 2: 128, the rest 64).
    void SetUp() override {
        Fill32(background_, 300, 20, true, [](int x, int y) {
            std::uint32_t alpha = y == 0 ? 0 : y == 1 ? 255 : y == 2 ? 128 : 64;
            // Red is x mod 256, green is 255 minus that, and blue is y × 10. For example, pixel
            // (299, 19) is red 43, green 212, blue 190, alpha 64.
            return alpha << 24 | static_cast<std::uint32_t>((x % 256) << 16 | (255 - x % 256) << 8 | (y * 10));
        });
        SetSkinBackground(&background_);
    }
    void TearDown() override { SetSkinBackground(nullptr); }

    PLDIBSection background_;
};

unsigned Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

// No composite exists until the first Blend; after it, the composite has the bitmap's size, 32
// bits and alpha.
TEST_F(SkinBlend, CompositeIsMadeOnDemand) {
    SkinBlendBitmap bmp;
    Fill32(bmp, 10, 3, false, [](int, int) { return 0xFFFFFFFFu; });
    EXPECT_EQ(bmp.GetComposite(), nullptr);
    bmp.Blend(5, 0);
    ASSERT_NE(bmp.GetComposite(), nullptr);
    EXPECT_EQ(bmp.GetComposite()->GetWidth(), 10);
    EXPECT_EQ(bmp.GetComposite()->GetHeight(), 3);
    EXPECT_EQ(bmp.GetComposite()->GetBitsPerPixel(), 32);
    EXPECT_TRUE(bmp.GetComposite()->HasAlpha());
}

TEST_F(SkinBlend, AlphaZeroLeavesTheSkinAndAlphaFullGivesOneLess) {
    SkinBlendBitmap bmp;
    // s runs through 0..255 in every channel along the row; rows 0 and 1 of the background.
    Fill32(bmp, 256, 2, false, [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x * 0x010101); });
    // Offset (0, 0) lines bitmap row y up with background row y, so row 0 meets alpha 0 and row 1
    // meets alpha 255.
    bmp.Blend(0, 0);
    const PLBmp& c = *bmp.GetComposite();
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(Pixel(c, x, 0), Pixel(background_, x, 0)) << x;  // alpha 0: the skin pixel, as it was
        std::uint32_t full = Pixel(c, x, 1);
        unsigned expected = x == 0 ? 0 : x - 1;  // (s × 255) >> 8
        EXPECT_EQ(Channel(full, 0), expected) << x;
        EXPECT_EQ(Channel(full, 8), expected) << x;
        EXPECT_EQ(Channel(full, 16), expected) << x;
        EXPECT_EQ(Channel(full, 24), 255u);  // the background's alpha stays
    }
}

TEST_F(SkinBlend, PartialAlphaMixesByTheFormula) {
    SkinBlendBitmap bmp;
    Fill32(bmp, 4, 2, false, [](int, int) { return 0xFF20C060u; });
    bmp.Blend(100, 2);  // rows 2 (alpha 128) and 3 (alpha 64)
    const PLBmp& c = *bmp.GetComposite();
    for (int y = 0; y < 2; ++y) {
        unsigned a = y == 0 ? 128 : 64;
        for (int x = 0; x < 4; ++x) {
            std::uint32_t skin = Pixel(background_, 100 + x, 2 + y);
            std::uint32_t out = Pixel(c, x, y);
            // For x = 0 in row 0 the skin's red is 100, so (32 × 128 + 100 × 127) >> 8 = 65.
            EXPECT_EQ(Channel(out, 16), (0x20 * a + Channel(skin, 16) * (255 - a)) >> 8);
            EXPECT_EQ(Channel(out, 8), (0xC0 * a + Channel(skin, 8) * (255 - a)) >> 8);
            EXPECT_EQ(Channel(out, 0), (0x60 * a + Channel(skin, 0) * (255 - a)) >> 8);
            // The composite takes the background's alpha, not the bitmap's.
            EXPECT_EQ(Channel(out, 24), a);
        }
    }
}

TEST_F(SkinBlend, EightBitBitmapUsesItsByteForAllThreeChannels) {
    SkinBlendBitmap bmp;
    // At eight bits per pixel the stored byte itself is mixed as grey.
    bmp.Create(3, 1, 8);
    bmp.SetPaletteEntry(90, 1, 2, 3);  // the palette plays no part
    bmp.GetLineArray()[0][0] = 90;
    bmp.GetLineArray()[0][1] = 200;
    bmp.GetLineArray()[0][2] = 0;
    bmp.Blend(7, 1);  // alpha 255
    const PLBmp& c = *bmp.GetComposite();
    EXPECT_EQ(Pixel(c, 0, 0), 0xFF595959u);  // (90 × 255) >> 8 = 89
    EXPECT_EQ(Pixel(c, 1, 0), 0xFFC7C7C7u);  // 199
    EXPECT_EQ(Pixel(c, 2, 0), 0xFF000000u);
}

TEST_F(SkinBlend, RectangleOutsideTheBackgroundIsZero) {
    SkinBlendBitmap bmp;
    Fill32(bmp, 4, 3, false, [](int, int) { return 0xFFFFFFFFu; });
    // The 4 × 3 bitmap reaches one column and one row past the 300 × 20 background.
    bmp.Blend(298, 18);
    const PLBmp& c = *bmp.GetComposite();
    EXPECT_EQ(Channel(Pixel(c, 1, 1), 24), 64u);  // background pixel (299, 19)
    // For blue, 255 × 64 plus the skin's 190 × 191 is 52610, and 52610 >> 8 = 205.
    EXPECT_EQ(Channel(Pixel(c, 1, 1), 0), (255 * 64 + 190 * 191) >> 8);
    // Column 2 falls on x = 300 and row 2 on y = 20, both outside the background, so these pixels
    // are all zero.
    EXPECT_EQ(Pixel(c, 2, 0), 0u);
    EXPECT_EQ(Pixel(c, 0, 2), 0u);
    // Even with offsets of INT_MIN and INT_MAX, every pixel must still come out zero.
    bmp.Blend(-2147483647 - 1, 2147483647);
    EXPECT_EQ(Pixel(*bmp.GetComposite(), 0, 0), 0u);
}

TEST_F(SkinBlend, DrawShowsTheCompositeAndNothingBeforeTheFirstBlend) {
    SkinBlendBitmap bmp;
    Fill32(bmp, 2, 2, false, [](int, int) { return 0xFF808080u; });
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(qRgb(9, 9, 9));
    {
        QPainter p(&target);
        // Before any Blend, Draw leaves the target untouched.
        bmp.Draw(&p, 1, 1);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.pixel(x, y), qRgb(9, 9, 9));

    bmp.Blend(50, 0);  // row 0: alpha 0, the skin shows; row 1: alpha 255, the bitmap shows
    {
        QPainter p(&target);
        bmp.Draw(&p, 1, 1);
    }
    std::uint32_t skin = Pixel(background_, 50, 0);
    // The skin colour shows in full, although its alpha is 0.
    EXPECT_EQ(target.pixel(1, 1), 0xFF000000u | skin);
    // Row 1 has alpha 255, so 0x80 × 255 >> 8 gives 0x7F.
    EXPECT_EQ(target.pixel(2, 2), qRgb(0x7F, 0x7F, 0x7F));
    // Outside the drawn 2 × 2 area the fill stays.
    EXPECT_EQ(target.pixel(0, 0), qRgb(9, 9, 9));
}

TEST_F(SkinBlend, TextStripRecipe) {
    // Crop the background at the strip, paint into it, blend, draw.
    SkinBlendBitmap strip;
    // Cut from the background at x 10, row 0, so that Blend(10, 0) below puts the strip back where
    // it came from.
    PLFilterCrop(10, 0, 60, 3).Apply(&background_, &strip);
    {
        QPainter p(&strip.GetHandle());
        p.fillRect(QRect(0, 0, 50, 3), Qt::white);
    }
    // Strip column 5 meets background column 15, as the checks below use.
    strip.Blend(10, 0);
    const PLBmp& c = *strip.GetComposite();
    EXPECT_EQ(Pixel(c, 5, 0), Pixel(background_, 15, 0));  // alpha 0: untouched
    EXPECT_EQ(Pixel(c, 5, 1) & 0xFFFFFFu, 0xFEFEFEu);      // alpha 255: the paint
    EXPECT_EQ(Pixel(strip, 5, 0) & 0xFFFFFFu, 0xFFFFFFu);  // the strip itself is painted
}

TEST(SkinBlendWithoutBackground, BlendDoesNothing) {
    // Cleared here too, because this test has no fixture to do it.
    SetSkinBackground(nullptr);
    SkinBlendBitmap bmp;
    Fill32(bmp, 2, 2, false, [](int, int) { return 0xFFFFFFFFu; });
    bmp.Blend(0, 0);
    // Without a skin, Blend makes no composite at all.
    EXPECT_EQ(bmp.GetComposite(), nullptr);
    EXPECT_EQ(SkinBackground(), nullptr);
    EXPECT_TRUE(SkinBackgroundBitmap().IsEmpty());
}
