// Bitmaps: creation and its limits, copies and moves, the alpha channel, and PLDIBSection's
// QImage views and drawing.
#include "image/PLDIBSection.h"
#include "image/PLTextException.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

#include <QPainter>

using imagetest::Fill32;
using imagetest::Pixel;

TEST(Bitmap, CreateGivesZeroedRowsTopFirst) {
    PLBmp bmp;
    EXPECT_TRUE(bmp.IsEmpty());
    EXPECT_EQ(bmp.GetLineArray(), nullptr);
    bmp.Create(5, 3, 8);
    EXPECT_EQ(bmp.GetWidth(), 5);
    EXPECT_EQ(bmp.GetHeight(), 3);
    EXPECT_EQ(bmp.GetBitsPerPixel(), 8);
    // Rows are padded to a multiple of four bytes: 5 one-byte pixels take 8.
    EXPECT_EQ(bmp.GetBytesPerLine(), 8);
    EXPECT_FALSE(bmp.HasAlpha());
    // Lines are laid out top row first, one padded row after the other.
    EXPECT_EQ(bmp.GetLineArray()[1], bmp.GetLineArray()[0] + 8);
    // A new 8-bit bitmap gets a grey ramp, so entry 9 is (9, 9, 9).
    EXPECT_EQ(bmp.GetPalette()[9], PLPixel32(9, 9, 9));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(bmp, x, y), 0u);
    bmp.Create(7, 2, 32, true);
    // Seven 4-byte pixels are 28 bytes, already a multiple of four.
    EXPECT_EQ(bmp.GetBytesPerLine(), 28);
    EXPECT_TRUE(bmp.HasAlpha());
    bmp.Free();
    EXPECT_TRUE(bmp.IsEmpty());
    EXPECT_EQ(bmp.GetWidth(), 0);
}

TEST(Bitmap, CreateRefusesWhatItCannotHold) {
    PLBmp bmp;
    bmp.Create(2, 2, 8);
    // No picture may cost more than 64 MiB at 32 bits per pixel.
    for (auto [w, h] : {std::pair{16385, 1}, {1, 16385}, {16384, 16385}, {4097, 4096}, {16384, 1025}}) {
        try {
            bmp.Create(w, h, 32);
            FAIL() << w << "x" << h;
        } catch (const PLTextException& e) {
            EXPECT_EQ(e.GetMessage(), "Out of memory creating bitmap.");
            EXPECT_EQ(e.GetCode(), PL_ERRNO_MEMORY);
        }
    }
    // A zero or negative size and a depth of 24 are refused as well.
    EXPECT_THROW(bmp.Create(0, 5, 32), PLTextException);
    EXPECT_THROW(bmp.Create(5, -1, 32), PLTextException);
    EXPECT_THROW(bmp.Create(5, 5, 24), PLTextException);
    // Each refused Create leaves the earlier 2 × 2 bitmap in place.
    EXPECT_EQ(bmp.GetWidth(), 2);  // as it was
    bmp.Create(4096, 4096, 32);    // exactly 64 MiB
    EXPECT_EQ(bmp.GetHeight(), 4096);
}

TEST(Bitmap, CopyAndMove) {
    PLBmp indexed;
    indexed.Create(3, 2, 8);
    indexed.SetPaletteEntry(4, 10, 20, 30);
    indexed.GetLineArray()[1][2] = 4;
    PLBmp copy;
    copy.CreateCopy(indexed);
    EXPECT_EQ(Pixel(copy, 2, 1), 4u);
    EXPECT_EQ(copy.GetPalette()[4], PLPixel32(10, 20, 30));
    copy.CreateCopy(indexed, 32);
    // Copying at 32 bits expands index 4 through the palette: 10, 20, 30 become 0x0A, 0x14, 0x1E
    // with opaque alpha.
    EXPECT_EQ(Pixel(copy, 2, 1), 0xFF0A141Eu);
    // Copying down from 32 bits to 8 is refused.
    EXPECT_THROW(indexed.CreateCopy(copy, 8), PLTextException);

    std::uint8_t* bits = copy.GetLineArray()[0];
    PLBmp moved;
    moved.MoveFrom(copy);
    EXPECT_TRUE(copy.IsEmpty());
    // MoveFrom hands over the pixel buffer itself and empties the source.
    EXPECT_EQ(moved.GetLineArray()[0], bits);
    EXPECT_EQ(Pixel(moved, 2, 1), 0xFF0A141Eu);
}

TEST(Bitmap, SetAlphaChannelFromAGreyMask) {
    PLBmp bmp, mask;
    Fill32(bmp, 4, 3, false, [](int, int) { return 0xFF112233u; });
    mask.Create(4, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) mask.GetLineArray()[y][x] = static_cast<std::uint8_t>(x * 60 + y);
    bmp.SetAlphaChannel(&mask);
    EXPECT_TRUE(bmp.HasAlpha());
    EXPECT_EQ(Pixel(bmp, 3, 2), 0xB6112233u);  // 3 × 60 + 2 = 182
    // The mask value at (0, 0) is 0, so that pixel becomes fully transparent.
    EXPECT_EQ(Pixel(bmp, 0, 0), 0x00112233u);

    PLBmp wrongSize;
    wrongSize.Create(4, 2, 8);
    // The mask must match the bitmap's size and the target must be 32-bit; a null mask throws too.
    EXPECT_THROW(bmp.SetAlphaChannel(&wrongSize), PLTextException);
    EXPECT_THROW(mask.SetAlphaChannel(&mask), PLTextException);
    EXPECT_THROW(bmp.SetAlphaChannel(nullptr), PLTextException);
}

TEST(DIBSection, SharesItsPixelsWithTheImageViews) {
    PLDIBSection bmp;
    EXPECT_TRUE(bmp.GetHandle().isNull());
    Fill32(bmp, 6, 4, false, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y); });
    const QImage& handle = bmp.GetHandle();
    EXPECT_EQ(handle.format(), QImage::Format_RGB32);
    // The QImage handle wraps the bitmap's own rows, so writes through either side show in the
    // other.
    EXPECT_EQ(handle.constBits(), bmp.GetLineArray()[0]);
    EXPECT_EQ(handle.bytesPerLine(), bmp.GetBytesPerLine());
    bmp.GetLine32(2)[3] = PLPixel32(1, 2, 3);
    EXPECT_EQ(handle.pixel(3, 2), qRgb(1, 2, 3));
    // Without valid alpha GetImage returns the handle object itself.
    EXPECT_EQ(&bmp.GetImage(), &handle);  // no valid alpha: one view

    // With alpha, GetImage is an ARGB32 view over the same bits.
    bmp.SetHasAlpha(true);
    EXPECT_EQ(bmp.GetImage().format(), QImage::Format_ARGB32);
    EXPECT_EQ(bmp.GetImage().constBits(), bmp.GetLineArray()[0]);
    bmp.GetLine32(0)[0] = PLPixel32(9, 8, 7, 6);
    EXPECT_EQ(bmp.GetImage().pixel(0, 0), qRgba(9, 8, 7, 6));

    // Painting into the handle writes the bitmap's own pixels.
    {
        QPainter p(&bmp.GetHandle());
        p.fillRect(QRect(1, 1, 2, 1), QColor(200, 100, 50));
    }
    // Painting does not detach the handle: it still points at the bitmap's rows.
    EXPECT_EQ(bmp.GetHandle().constBits(), bmp.GetLineArray()[0]);
    // 200, 100, 50 are 0xC8, 0x64, 0x32; the alpha byte is masked off.
    EXPECT_EQ(Pixel(bmp, 2, 1) & 0xFFFFFF, 0xC86432u);

    PLDIBSection indexed;
    indexed.Create(3, 3, 8);
    indexed.SetPaletteEntry(5, 1, 2, 3);
    // An 8-bit bitmap's handle is an indexed image that carries its palette.
    EXPECT_EQ(indexed.GetHandle().format(), QImage::Format_Indexed8);
    EXPECT_EQ(indexed.GetHandle().color(5), qRgb(1, 2, 3));

    bmp.Free();
    EXPECT_TRUE(bmp.GetHandle().isNull());
}

TEST(DIBSection, DrawIsAPlainCopy) {
    PLDIBSection bmp;
    Fill32(bmp, 4, 3, true,
           [](int x, int y) { return static_cast<std::uint32_t>((x * 16) << 24 | x << 16 | y << 8 | 0x55); });
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(qRgb(1, 1, 1));
    {
        QPainter p(&target);
        bmp.Draw(&p, 5, 6);
    }
    // Alpha (0 in column 0) does not make the picture transparent.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.pixel(5 + x, 6 + y), qRgb(x, y, 0x55)) << x << "," << y;
    // The picture covers x 5 to 8, so columns 4 and 9 keep their fill.
    EXPECT_EQ(target.pixel(4, 6), qRgb(1, 1, 1));
    EXPECT_EQ(target.pixel(9, 6), qRgb(1, 1, 1));
}

TEST(DIBSection, DrawExtractDrawsOneTile) {
    PLDIBSection picture;
    Fill32(picture, 8, 8, false,
           [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x << 16 | y << 8); });
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(0);
    {
        QPainter p(&target);
        // The source rectangle x 4 to 5, y 2 to 4 lands with its corner at (1, 1) in the target.
        picture.DrawExtract(&p, 1, 1, QRect(4, 2, 2, 3));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(4, 2, 0));
    // Target (2, 3) is source (4 + 1, 2 + 2), whose red and green are 5 and 4.
    EXPECT_EQ(target.pixel(2, 3), qRgb(5, 4, 0));
    // Column 3 lies past the two-pixel-wide tile, so it stays black.
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
}

TEST(DIBSection, EightBitDrawUsesThePalette) {
    PLDIBSection bmp;
    bmp.Create(2, 1, 8);
    bmp.SetPaletteEntry(3, 250, 10, 20);
    bmp.GetLineArray()[0][1] = 3;
    QImage target(2, 1, QImage::Format_RGB32);
    {
        QPainter p(&target);
        bmp.Draw(&p, 0, 0);
    }
    // Pixel 0 keeps index 0, which the default grey ramp maps to black.
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 0), qRgb(250, 10, 20));
}
