// The BMP decoder: every depth and compression it reads, and hostile headers that must end
// in PLTextException without reading or writing outside a buffer (run under the sanitizer).
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"
#include "image/PLTextException.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

using imagetest::BmpSpec;
using imagetest::Bytes;
using imagetest::MakeBmp;
using imagetest::PackRows;
using imagetest::Pixel;

namespace {

// Entry i packs red i × 7, green i × 3 and blue 255 − i as 0xRRGGBB, so entry 2 is 0x0E06FD. For
// larger i the products exceed a byte and spill into higher bits. MakeBmp and ExpectIndexed both
// take each channel as the same byte of the packed value, so they still agree.
std::vector<std::uint32_t> Palette(int n) {
    std::vector<std::uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(static_cast<std::uint32_t>((i * 7) << 16 | (i * 3) << 8 | (255 - i)));
    return p;
}

// Decodes the whole string from memory into bmp. With the default bpp of 0 the tests expect
// indexed files back at 8 bits and 24 and 32-bit files at 32. Passing 32 asks for 32 bits.
void Decode(const std::string& file, PLBmp& bmp, int bpp = 0) {
    PLAnyPicDecoder().LoadFromMemory(Bytes(file), file.size(), &bmp, bpp);
}

// The decoder's error for file, or "" when it decodes.
std::string ErrorOf(const std::string& file, int* code = nullptr) {
    // Only PLTextException is caught, so any other exception fails the test. A fresh target must
    // still be empty after a failed decode, and the optional pointer receives the error code.
    PLBmp bmp;
    try {
        Decode(file, bmp);
    } catch (const PLTextException& e) {
        if (code) *code = e.GetCode();
        EXPECT_TRUE(bmp.IsEmpty());
        return e.GetMessage();
    }
    return "";
}

// A negative height marks a top-down file in the header, while PackRows gets the positive height
// and the flag that orders the rows. Pixel (x, y) holds index (x + 3y) mod 2^bpp, so at 1 bit
// neighbouring rows start with opposite indices.
BmpSpec Indexed(int width, int height, int bpp, bool topDown = false) {
    BmpSpec s;
    s.width = width;
    s.height = topDown ? -height : height;
    s.bpp = bpp;
    s.palette = Palette(1 << bpp);
    int n = 1 << bpp;
    s.pixels = PackRows(width, height, bpp, topDown,
                        [n](int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % n); });
    return s;
}

// Every depth is expected back at 8 bits per pixel, so 1 and 4-bit rows must be unpacked to one
// index per byte. The palette is compared channel by channel, using the same byte casts that built
// it.
void ExpectIndexed(const PLBmp& bmp, int width, int height, int bpp) {
    ASSERT_EQ(bmp.GetWidth(), width);
    ASSERT_EQ(bmp.GetHeight(), height);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 8);
    int n = 1 << bpp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(Pixel(bmp, x, y), static_cast<std::uint32_t>((x + 3 * y) % n)) << x << "," << y;
    std::vector<std::uint32_t> palette = Palette(n);
    for (int i = 0; i < n; ++i) {
        const PLPixel32& p = bmp.GetPalette()[i];
        EXPECT_EQ(PLPixel32(static_cast<std::uint8_t>(palette[i] >> 16), static_cast<std::uint8_t>(palette[i] >> 8),
                            static_cast<std::uint8_t>(palette[i])),
                  p);
    }
}

}  // namespace

// None of these widths gives a row whose bit length is a multiple of 32. For example, 5 pixels at
// 4 bits are 20 bits padded to a 4-byte row, so the decoder must skip the padding and stop at the
// width.
TEST(BmpDecoder, OneFourAndEightBitsBottomUpAndTopDown) {
    for (int bpp : {1, 4, 8}) {
        for (bool topDown : {false, true}) {
            for (int width : {1, 5, 9, 17}) {
                PLBmp bmp;
                Decode(MakeBmp(Indexed(width, 3, bpp, topDown)), bmp);
                ExpectIndexed(bmp, width, 3, bpp);
            }
        }
    }
}

TEST(BmpDecoder, CoreHeaderWithThreeBytePalette) {
    // An info size of 12 makes MakeBmp write the short header, with 16-bit width and height and
    // three-byte palette entries. It must decode to the same pixels and colours.
    BmpSpec s = Indexed(6, 2, 8);
    s.infoSize = 12;
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    ExpectIndexed(bmp, 6, 2, 8);
}

TEST(BmpDecoder, TrueColourBecomesThirtyTwoBits) {
    // Channels stay below 256 in the 5 × 3 picture: red reaches at most 160, green 100 and blue
    // 54. The expected pixel adds an opaque alpha byte, so the 32-bit file's fourth byte, zero
    // here, must not become alpha.
    auto colour = [](int x, int y) { return static_cast<std::uint32_t>((x * 40) << 16 | (y * 50) << 8 | (x + y) * 9); };
    for (bool topDown : {false, true}) {
        for (int bpp : {24, 32}) {
            BmpSpec s;
            s.width = 5;
            s.height = topDown ? -3 : 3;
            s.bpp = bpp;
            s.pixels = PackRows(5, 3, bpp, topDown, colour);
            PLBmp bmp;
            Decode(MakeBmp(s), bmp);
            ASSERT_EQ(bmp.GetBitsPerPixel(), 32);
            EXPECT_FALSE(bmp.HasAlpha());
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(bmp, x, y), 0xFF000000u | colour(x, y)) << bpp;
        }
    }
}

TEST(BmpDecoder, SixteenBitsAndBitFields) {
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bpp = 16;
    s.pixels = PackRows(2, 1, 16, false, [](int x, int) { return x ? 0x7C00u : 0x001Fu; });  // 5-5-5
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    // Without compression, 16 bits are read as 5-5-5. 0x001F is full blue and 0x7C00 full red,
    // each 5-bit maximum widened to 255.
    EXPECT_EQ(Pixel(bmp, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(bmp, 1, 0), 0xFFFF0000u);

    s.compression = 3;  // 5-6-5 by bit fields
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.pixels = PackRows(2, 1, 16, false, [](int x, int) { return x ? 0x07E0u : 0xF800u; });
    Decode(MakeBmp(s), bmp);
    // With these masks, 0xF800 is full red and 0x07E0 full green.
    EXPECT_EQ(Pixel(bmp, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(bmp, 1, 0), 0xFF00FF00u);

    BmpSpec a;  // 32 bits with an alpha mask
    a.width = 1;
    a.height = 1;
    a.bpp = 32;
    // Compression 6 with a fourth mask takes alpha from the top byte, so 0x80 must survive and the
    // bitmap must report alpha.
    a.compression = 6;
    a.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    a.pixels = PackRows(1, 1, 32, false, [](int, int) { return 0x80102030u; });
    Decode(MakeBmp(a), bmp);
    EXPECT_TRUE(bmp.HasAlpha());
    EXPECT_EQ(Pixel(bmp, 0, 0), 0x80102030u);
}

TEST(BmpDecoder, Rle8) {
    BmpSpec s;
    s.width = 6;
    s.height = 3;
    s.bpp = 8;
    s.compression = 1;
    s.palette = Palette(256);
    // Bottom row: runs of 4 × 7, 1 × 9, 1 × 10, end of line.
    // Middle row: delta (+2, +1) jumps to the top row, column 2.
    // Top row from column 2: absolute 3 pixels (1, 2, 3) padded, end of bitmap.
    s.pixels = std::string("\x04\x07\x01\x09\x01\x0A\x00\x00"
                           "\x00\x02\x02\x01"
                           "\x00\x03\x01\x02\x03\x00"
                           "\x00\x01",
                           20);
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    // Rows here run top to bottom, so the file's first row, the bottom one, is y = 2. Pixels the
    // delta skips (the whole middle row and the top row's first two) are expected as index 0.
    std::uint32_t expect[3][6] = {{0, 0, 1, 2, 3, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 7, 9, 10}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(bmp, x, y), expect[y][x]) << x << "," << y;
}

TEST(BmpDecoder, Rle4) {
    BmpSpec s;
    s.width = 5;
    s.height = 2;
    s.bpp = 4;
    s.compression = 2;
    s.palette = Palette(16);
    // Bottom row: run of 5 alternating 1, 2; end of line. Top row: absolute 3 nibbles 4 5 6
    // (2 bytes, padded to 2), run of 2 × 15, end of bitmap.
    s.pixels = std::string("\x05\x12\x00\x00"
                           "\x00\x03\x45\x60"
                           "\x02\xFF"
                           "\x00\x01",
                           12);
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    // The file's bottom row is y = 1. The byte 0x12 alternates its nibbles 1 and 2 over the five
    // pixels.
    std::uint32_t expect[2][5] = {{4, 5, 6, 15, 15}, {1, 2, 1, 2, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(bmp, x, y), expect[y][x]) << x << "," << y;
}

TEST(BmpDecoder, RleWithoutEndMarkerAfterTheLastRow) {
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bpp = 8;
    s.compression = 1;
    s.palette = Palette(4);
    // A run of two index-3 pixels and an end of line complete the only row. The stream has no
    // end-of-bitmap mark, and it is still expected to decode.
    s.pixels = std::string("\x02\x03\x00\x00", 4);
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    EXPECT_EQ(Pixel(bmp, 1, 0), 3u);
}

TEST(BmpDecoder, ThirtyTwoBitsWanted) {
    PLBmp bmp;
    Decode(MakeBmp(Indexed(3, 2, 8)), bmp, 32);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 32);
    std::vector<std::uint32_t> palette = Palette(256);
    // Pixel (2, 1) holds index 5, so the 32-bit result is palette entry 5 made opaque.
    EXPECT_EQ(Pixel(bmp, 2, 1), 0xFF000000u | palette[(2 + 3) % 256]);
}

TEST(BmpDecoderHostile, WrongHeadersAreNotBitmaps) {
    const std::string notABitmap = "Bitmap decoder: This isn't a bitmap.";
    // Each case starts from a valid 4 × 4, 8-bit file and changes one header field, so the
    // rejection comes from that field alone.
    auto with = [](auto change) {
        BmpSpec s = Indexed(4, 4, 8);
        change(s);
        return MakeBmp(s);
    };
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.bpp = 7; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.width = 0; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.width = -4; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.height = 0; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.height = INT32_MIN; })), notABitmap);
    // MakeBmp pads the header to 200 zero-filled bytes, or cuts it after the width at 8. Both
    // sizes must be refused.
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.infoSize = 200; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.infoSize = 8; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.compression = 9; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.compression = 2; })), notABitmap);  // RLE4 on 8 bits
    // 257 colours is one more than 8 bits can index. The count 0xFFFFFFFF must also be a format
    // error.
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.colorsUsed = 257; })), notABitmap);
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.colorsUsed = 0xFFFFFFFF; })), notABitmap);
    // The two headers end at 14 + 40 = 54, so an offset of 20 points into them.
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.offBits = 20; })), notABitmap);                    // inside the header
    EXPECT_EQ(ErrorOf(with([](BmpSpec& s) { s.compression = 1, s.height = -4; })), notABitmap);  // top-down RLE
    int code = 0;
    ErrorOf(with([](BmpSpec& s) { s.bpp = 7; }), &code);
    // Format errors must carry PL_ERRFORMAT_UNKNOWN, checked here on the first case.
    EXPECT_EQ(code, PL_ERRFORMAT_UNKNOWN);
}

TEST(BmpDecoderHostile, DataThatEndsEarly) {
    const std::string eof = "End of file reached while decoding.\n";
    // The file is 54 header bytes, 1024 palette bytes and 256 pixel bytes, 1334 in all, with
    // pixels from offset 1078.
    std::string file = MakeBmp(Indexed(16, 16, 8));
    int code = 0;
    // Dropping only the final byte cuts the last row short and must still give the end-of-file
    // message and code.
    EXPECT_EQ(ErrorOf(file.substr(0, file.size() - 1), &code), eof);
    EXPECT_EQ(code, PL_ERREND_OF_FILE);
    // The cuts leave only the signature, end inside the file header, right after it, inside the
    // info header, right after that, and inside the palette.
    for (std::size_t cut : {2u, 10u, 14u, 20u, 54u, 300u}) EXPECT_EQ(ErrorOf(file.substr(0, cut)), eof) << cut;
    // The offset of the pixels lies past the end.
    BmpSpec s = Indexed(4, 4, 8);
    // The file here is 54 + 1024 + 16 = 1094 bytes, so both offsets lie past its end. 0xFFFFFFFF
    // is the largest value the field can hold.
    s.offBits = 100000;
    EXPECT_EQ(ErrorOf(MakeBmp(s)), eof);
    s.offBits = 0xFFFFFFFF;
    EXPECT_EQ(ErrorOf(MakeBmp(s)), eof);
    // True colour rows missing.
    BmpSpec t;
    t.width = 100;
    t.height = 100;
    t.bpp = 24;
    // A 24-bit row of 100 pixels is 300 bytes, so 100 rows need 30000 bytes and only the first row
    // is present.
    t.pixels = std::string(300, 'x');
    EXPECT_EQ(ErrorOf(MakeBmp(t)), eof);
    // An RLE stream without its end.
    BmpSpec r = Indexed(4, 4, 8);
    r.compression = 1;
    // A run of four index-1 pixels and an end of line fill the bottom row. The stream then stops
    // with three rows left, unlike the complete single row that was accepted earlier.
    r.pixels = std::string("\x04\x01\x00\x00", 4);
    EXPECT_EQ(ErrorOf(MakeBmp(r)), eof);
    r.pixels = std::string("\x00\x03\x01", 3);  // absolute block cut short
    EXPECT_EQ(ErrorOf(MakeBmp(r)), eof);
}

TEST(BmpDecoderHostile, SizesBeyondTheLimits) {
    const std::string oom = "Out of memory creating bitmap.";
    // A width or height of 16385 must fail, as must 16384 × 16385. At 32 bits, 0x40000000 × 4
    // needs 2^34 bytes, beyond 32 bits. Only 64 data bytes follow, so the size error is expected
    // ahead of any end-of-file error.
    for (auto [w, h] :
         {std::pair{65536, 65536}, {16385, 1}, {1, 16385}, {0x7FFFFFFF, 0x7FFFFFFF}, {16384, 16385}, {0x40000000, 4}}) {
        BmpSpec s;
        s.width = w;
        s.height = h;
        s.bpp = 32;
        s.pixels = std::string(64, '\0');
        int code = 0;
        EXPECT_EQ(ErrorOf(MakeBmp(s), &code), oom) << w << "x" << h;
        EXPECT_EQ(code, PL_ERRNO_MEMORY);
    }
    // Within the limits but with no data behind it: nothing is allocated, the data is missing.
    BmpSpec s;
    // 4096 × 4096 at 8 bits means 16777216 pixel bytes against the 64 present.
    s.width = 4096;
    s.height = 4096;
    s.bpp = 8;
    s.palette = Palette(256);
    s.pixels = std::string(64, '\0');
    EXPECT_EQ(ErrorOf(MakeBmp(s)), "End of file reached while decoding.\n");
}

TEST(BmpDecoderHostile, RleRunsThatLeaveTheRowOrThePicture) {
    const std::string notABitmap = "Bitmap decoder: This isn't a bitmap.";
    auto rle8 = [](std::string data) {
        // A 4 × 2, 8-bit picture, so any run or block may cover at most 4 pixels of a row, and the
        // stream may address only rows 0 and 1.
        BmpSpec s = Indexed(4, 2, 8);
        s.compression = 1;
        s.pixels = std::move(data);
        return MakeBmp(s);
    };
    EXPECT_EQ(ErrorOf(rle8(std::string("\x05\x01\x00\x01", 4))), notABitmap);                  // run past the row
    EXPECT_EQ(ErrorOf(rle8(std::string("\x03\x01\x02\x01\x00\x01", 6))), notABitmap);          // second run past it
    EXPECT_EQ(ErrorOf(rle8(std::string("\x00\x05\x01\x02\x03\x04\x05\x00", 8))), notABitmap);  // absolute block
    EXPECT_EQ(ErrorOf(rle8(std::string("\x00\x02\x05\x00\x00\x01", 6))), notABitmap);          // delta right
    EXPECT_EQ(ErrorOf(rle8(std::string("\x00\x02\x00\x03\x00\x01", 6))), notABitmap);          // delta up
    EXPECT_EQ(ErrorOf(rle8(std::string("\x00\x00\x00\x00\x01\x01\x00\x01", 8))), notABitmap);  // row 3 of 2
    EXPECT_EQ(ErrorOf(rle8(std::string("\x00\x02\x00\x02\x01\x01", 6))), notABitmap);          // run after the top

    // At 4 bits and a width of 3, both a run of 4 and an absolute block of 4 nibbles reach past
    // the row.
    BmpSpec s = Indexed(3, 1, 4);
    s.compression = 2;
    s.pixels = std::string("\x04\x11\x00\x01", 4);
    EXPECT_EQ(ErrorOf(MakeBmp(s)), notABitmap);
    s.pixels = std::string("\x00\x04\x12\x34\x00\x01", 6);
    EXPECT_EQ(ErrorOf(MakeBmp(s)), notABitmap);
}

TEST(BmpDecoderHostile, PaletteShorterThanItsCount) {
    // The colour count says 256 but the pixels start after 2 entries: the palette is cut there.
    BmpSpec s = Indexed(2, 1, 8);
    // Two four-byte entries put the pixels at 14 + 40 + 8 = 62, and only these entries are
    // expected to be read despite the count of 256.
    s.palette = {0x112233, 0x445566};
    s.colorsUsed = 256;
    PLBmp bmp;
    Decode(MakeBmp(s), bmp);
    EXPECT_EQ(bmp.GetPalette()[1], PLPixel32(0x44, 0x55, 0x66));
    // Without an offset the claimed palette runs past the end of the file.
    s.offBits = 0;
    s.pixels.clear();
    EXPECT_EQ(ErrorOf(MakeBmp(s)), "End of file reached while decoding.\n");
}

TEST(BmpDecoderHostile, AFailedDecodeLeavesTheTargetAsItWas) {
    PLDIBSection bmp;
    // The target is a PLDIBSection, so the check covers its handle as well as its pixels and
    // palette.
    Decode(MakeBmp(Indexed(5, 3, 8)), bmp);
    std::string broken = MakeBmp(Indexed(16, 16, 8));
    // Half of the 1334-byte file ends inside the palette.
    broken.resize(broken.size() / 2);
    EXPECT_THROW(Decode(broken, bmp), PLTextException);
    ExpectIndexed(bmp, 5, 3, 8);
    EXPECT_EQ(bmp.GetHandle().width(), 5);
}
