// Crop and bilinear resize: sizes, known pixels, depth and alpha, in place.
#include "image/PLDIBSection.h"
#include "image/PLFilterCrop.h"
#include "image/PLFilterResizeBilinear.h"
#include "image/PLTextException.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

using imagetest::Fill32;
using imagetest::Pixel;

namespace {

// Red holds x, green y and blue x XOR y under full alpha. Each pixel therefore names its source
// position for x and y below 256.
std::uint32_t Coordinates(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8 | (x ^ y)); }

}  // namespace

TEST(FilterCrop, SizeAndPixels) {
    PLBmp source, target;
    Fill32(source, 20, 10, false, Coordinates);
    // The rectangle is left, top, right, bottom, with right and bottom excluded. That gives 11 − 3
    // = 8 columns and 7 − 2 = 5 rows, the last pixel taken from (10, 6).
    PLFilterCrop(3, 2, 11, 7).Apply(&source, &target);
    EXPECT_EQ(target.GetWidth(), 8);
    EXPECT_EQ(target.GetHeight(), 5);
    EXPECT_EQ(target.GetBitsPerPixel(), 32);
    EXPECT_EQ(Pixel(target, 0, 0), Coordinates(3, 2));
    EXPECT_EQ(Pixel(target, 7, 4), Coordinates(10, 6));
    EXPECT_EQ(source.GetWidth(), 20);
}

TEST(FilterCrop, KeepsDepthPaletteAndAlpha) {
    PLDIBSection indexed, tile;
    indexed.Create(6, 6, 8);
    indexed.SetPaletteEntry(2, 7, 8, 9);
    // Row 4, column 5 holds index 2, which lands at (1, 1) of a crop starting at column 4, row 3.
    indexed.GetLineArray()[4][5] = 2;
    PLFilterCrop(4, 3, 6, 6).Apply(&indexed, &tile);
    EXPECT_EQ(tile.GetBitsPerPixel(), 8);
    EXPECT_EQ(Pixel(tile, 1, 1), 2u);
    // The palette is expected in the handle's colour table too.
    EXPECT_EQ(tile.GetHandle().color(2), qRgb(7, 8, 9));

    PLBmp withAlpha, cut;
    Fill32(withAlpha, 4, 4, true, [](int x, int) { return static_cast<std::uint32_t>(x * 50) << 24; });
    PLFilterCrop(1, 1, 3, 3).Apply(&withAlpha, &cut);
    EXPECT_TRUE(cut.HasAlpha());
    // Crop pixel (1, 0) comes from source column 2, whose alpha is 2 × 50.
    EXPECT_EQ(Pixel(cut, 1, 0), 100u << 24);
}

TEST(FilterCrop, OutsideTheSourceIsZeroAndEmptyRectanglesAreRefused) {
    PLBmp source, target;
    Fill32(source, 4, 4, false, Coordinates);
    // The rectangle reaches two columns left of the source and two rows below it. The result is 5
    // × 4 with those parts zero, alpha included, and target (2, 0) is source (0, 2).
    PLFilterCrop(-2, 2, 3, 6).Apply(&source, &target);
    EXPECT_EQ(target.GetWidth(), 5);
    EXPECT_EQ(target.GetHeight(), 4);
    EXPECT_EQ(Pixel(target, 0, 0), 0u);
    EXPECT_EQ(Pixel(target, 2, 0), Coordinates(0, 2));
    EXPECT_EQ(Pixel(target, 4, 1), Coordinates(2, 3));
    EXPECT_EQ(Pixel(target, 4, 2), 0u);
    // Zero width, bottom above top, and a width of 4000000000 (beyond int) must all be refused,
    // and the target keeps its previous 5 × 4.
    EXPECT_THROW(PLFilterCrop(3, 0, 3, 2).Apply(&source, &target), PLTextException);
    EXPECT_THROW(PLFilterCrop(0, 5, 3, 2).Apply(&source, &target), PLTextException);
    EXPECT_THROW(PLFilterCrop(-2000000000, 0, 2000000000, 1).Apply(&source, &target), PLTextException);
    EXPECT_EQ(target.GetWidth(), 5);  // as it was
}

TEST(FilterCrop, InPlace) {
    PLDIBSection bmp;
    Fill32(bmp, 10, 10, false, Coordinates);
    // Three columns from column 2 and the single row 3 remain, so (2, 0) is source (4, 3), and the
    // handle must follow the new width.
    PLFilterCrop(2, 3, 5, 4).ApplyInPlace(&bmp);
    EXPECT_EQ(bmp.GetWidth(), 3);
    EXPECT_EQ(bmp.GetHeight(), 1);
    EXPECT_EQ(Pixel(bmp, 2, 0), Coordinates(4, 3));
    EXPECT_EQ(bmp.GetHandle().width(), 3);
}

TEST(FilterResizeBilinear, KnownPixels) {
    // Two pixels, blue 0 and 200, widened to four: the centres fall at −¼, ¼, ¾ and 1¼.
    PLBmp source, target;
    Fill32(source, 2, 1, false, [](int x, int) { return 0xFF000000u | (x ? 200u : 0u); });
    // Clamped to the source, the centres become 0, ¼, ¾ and 1, giving blue 0, 50, 150 and 200. The
    // height goes from 1 to 3, so every row is alike.
    PLFilterResizeBilinear(4, 3).Apply(&source, &target);
    EXPECT_EQ(target.GetWidth(), 4);
    EXPECT_EQ(target.GetHeight(), 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(Pixel(target, 0, y), 0xFF000000u);
        EXPECT_EQ(Pixel(target, 1, y), 0xFF000032u);  // 50
        EXPECT_EQ(Pixel(target, 2, y), 0xFF000096u);  // 150
        EXPECT_EQ(Pixel(target, 3, y), 0xFF0000C8u);  // 200
    }
    // Halving: each output pixel is the mean of a two-by-two block.
    Fill32(source, 4, 4, true, [](int x, int y) { return static_cast<std::uint32_t>((x + 4 * y) * 0x04040404); });
    PLFilterResizeBilinear(2, 2).Apply(&source, &target);
    EXPECT_TRUE(target.HasAlpha());
    // Block (0..1, 0..1) holds 0, 1, 4, 5 (× 4 in every channel): mean 2.5 × 4 = 10.
    EXPECT_EQ(Pixel(target, 0, 0), 0x0A0A0A0Au);
    // Block (2..3, 2..3) holds 10, 11, 14, 15: mean 12.5 × 4 = 50.
    EXPECT_EQ(Pixel(target, 1, 1), 0x32323232u);
}

TEST(FilterResizeBilinear, SameSizeAndUniformColourStayAsTheyAre) {
    PLBmp source, target;
    Fill32(source, 7, 5, false, Coordinates);
    // Equal size must reproduce every pixel exactly. A uniform colour must stay exact at any
    // scale; it is sampled here on a sparse grid.
    PLFilterResizeBilinear(7, 5).Apply(&source, &target);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Pixel(target, x, y), Coordinates(x, y));
    Fill32(source, 33, 17, false, [](int, int) { return 0xFF7F3F1Fu; });
    PLFilterResizeBilinear(640, 480).Apply(&source, &target);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(Pixel(target, x, y), 0xFF7F3F1Fu);
}

TEST(FilterResizeBilinear, EightBitSourceThroughItsPalette) {
    PLBmp source, target;
    source.Create(2, 2, 8);
    source.SetPaletteEntry(1, 100, 0, 0);
    source.SetPaletteEntry(2, 0, 100, 0);
    source.GetLineArray()[0][0] = source.GetLineArray()[1][0] = 1;
    source.GetLineArray()[0][1] = source.GetLineArray()[1][1] = 2;
    // Column 0 is red 100 and column 1 green 100. Output pixel 1 lies at source x = ¼, giving red
    // 75 (0x4B) and green 25 (0x19), and pixel 3 clamps to column 1.
    PLFilterResizeBilinear(4, 2).Apply(&source, &target);
    EXPECT_EQ(target.GetBitsPerPixel(), 32);
    EXPECT_EQ(Pixel(target, 0, 0), 0xFF640000u);
    EXPECT_EQ(Pixel(target, 1, 1), 0xFF4B1900u);  // ¾ red, ¼ green
    EXPECT_EQ(Pixel(target, 3, 0), 0xFF006400u);
}

TEST(FilterResizeBilinear, InPlaceAndRefusals) {
    PLDIBSection bmp;
    Fill32(bmp, 100, 50, false, Coordinates);
    PLFilterResizeBilinear(640, 480).ApplyInPlace(&bmp);
    EXPECT_EQ(bmp.GetWidth(), 640);
    EXPECT_EQ(bmp.GetHeight(), 480);
    EXPECT_EQ(bmp.GetHandle().width(), 640);
    // A width of 0 or 20000 is refused, as is an empty source, and after each refusal the target
    // keeps its 640 width.
    EXPECT_THROW(PLFilterResizeBilinear(0, 10).ApplyInPlace(&bmp), PLTextException);
    EXPECT_THROW(PLFilterResizeBilinear(20000, 10).ApplyInPlace(&bmp), PLTextException);
    PLBmp empty;
    EXPECT_THROW(PLFilterResizeBilinear(10, 10).Apply(&empty, &bmp), PLTextException);
    EXPECT_EQ(bmp.GetWidth(), 640);
}
