// The JPEG decoder: pictures as Qt's loader reads them (both use the same libjpeg), grey and
// CMYK pictures, and broken data that must come back as PLTextException, never as an exit.
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"
#include "image/PLJPEGEncoder.h"
#include "image/PLTextException.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

using imagetest::Bytes;
using imagetest::Encode;
using imagetest::Pixel;
using imagetest::TestPicture;

namespace {

void Decode(const std::string& file, PLBmp& bmp, int bpp = 0) {
    PLAnyPicDecoder().LoadFromMemory(Bytes(file), file.size(), &bmp, bpp);
}

PLTextException ErrorOf(const std::string& file) {
    PLBmp bmp;
    try {
        Decode(file, bmp);
    } catch (const PLTextException& e) {
        EXPECT_TRUE(bmp.IsEmpty());
        return e;
    }
    ADD_FAILURE() << "decoded";
    return PLTextException(0, "");
}

// The largest difference in any channel between our picture and Qt's reading of the file.
int MaxDifferenceFromQt(const PLBmp& bmp, const std::string& file) {
    QImage qt;
    EXPECT_TRUE(qt.loadFromData(QByteArray::fromStdString(file)));
    qt = qt.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qt.width(), bmp.GetWidth());
    EXPECT_EQ(qt.height(), bmp.GetHeight());
    int worst = 0;
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x) {
            QRgb q = qt.pixel(x, y);
            std::uint32_t p = Pixel(bmp, x, y);
            if (bmp.GetBitsPerPixel() == 8) p = p << 16 | p << 8 | p;
            worst = std::max({worst, std::abs(qRed(q) - int((p >> 16) & 0xFF)),
                              std::abs(qGreen(q) - int((p >> 8) & 0xFF)), std::abs(qBlue(q) - int(p & 0xFF))});
        }
    return worst;
}

// A CMYK JPEG written with libjpeg (which adds Adobe's marker, so the values are inverted).
std::string CmykJpeg(int width, int height, const std::uint8_t cmyk[4]) {
    return imagetest::LibjpegJpeg(width, height, 4, true, 95, [&](int, std::uint8_t* row) {
        for (int x = 0; x < width; ++x) std::copy(cmyk, cmyk + 4, row + 4 * x);
    });
}

std::string ProgressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return bytes.toStdString();
}

}  // namespace

TEST(JpegDecoder, ColourPictureAsQtReadsIt) {
    std::string file = Encode(TestPicture(67, 45), "JPG");
    PLDIBSection bmp;
    Decode(file, bmp);
    ASSERT_EQ(bmp.GetWidth(), 67);
    ASSERT_EQ(bmp.GetHeight(), 45);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 32);
    EXPECT_FALSE(bmp.HasAlpha());
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 67; ++x) ASSERT_EQ(bmp.GetLine32(y)[x].a, 255);
    EXPECT_LE(MaxDifferenceFromQt(bmp, file), 1);
}

TEST(JpegDecoder, ProgressivePicture) {
    std::string file = ProgressiveJpeg(TestPicture(40, 30));
    PLBmp bmp;
    Decode(file, bmp);
    EXPECT_EQ(bmp.GetWidth(), 40);
    EXPECT_LE(MaxDifferenceFromQt(bmp, file), 1);
    EXPECT_EQ(ErrorOf(file.substr(0, file.size() / 2)).GetCode(), PL_ERREND_OF_FILE);
}

TEST(JpegDecoder, GreyPictureKeepsEightBitsUnlessThirtyTwoAreWanted) {
    QImage grey = TestPicture(32, 24).convertToFormat(QImage::Format_Grayscale8);
    std::string file = Encode(grey, "JPG");
    PLBmp bmp;
    Decode(file, bmp);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 8);
    EXPECT_EQ(bmp.GetPalette()[200], PLPixel32(200, 200, 200));
    EXPECT_LE(MaxDifferenceFromQt(bmp, file), 1);

    Decode(file, bmp, 32);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 32);
    EXPECT_LE(MaxDifferenceFromQt(bmp, file), 1);
    const PLPixel32& p = bmp.GetLine32(5)[7];
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    EXPECT_EQ(p.a, 255);
}

TEST(JpegDecoder, CmykPicture) {
    const std::uint8_t cyan[4] = {0, 255, 255, 255};  // inverted: full cyan ink, nothing else
    PLBmp bmp;
    Decode(CmykJpeg(16, 8, cyan), bmp);
    ASSERT_EQ(bmp.GetBitsPerPixel(), 32);
    const PLPixel32& p = bmp.GetLine32(4)[8];
    EXPECT_LE(p.r, 3);
    EXPECT_GE(p.g, 252);
    EXPECT_GE(p.b, 252);
    EXPECT_EQ(p.a, 255);
}

TEST(JpegDecoder, TruncatedDataEndsEarly) {
    std::string file = Encode(TestPicture(64, 64), "JPG");
    for (std::size_t keep : {file.size() / 2, file.size() / 4, std::size_t{200}, std::size_t{20}, std::size_t{3}}) {
        PLTextException e = ErrorOf(file.substr(0, keep));
        EXPECT_EQ(e.GetMessage(), "End of file reached while decoding.\n") << keep;
        EXPECT_EQ(e.GetCode(), PL_ERREND_OF_FILE);
    }
}

TEST(JpegDecoder, MissingEndMarkerStillDecodes) {
    std::string file = Encode(TestPicture(24, 24), "JPG");
    ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
    PLBmp bmp;
    Decode(file.substr(0, file.size() - 2), bmp);
    EXPECT_EQ(bmp.GetWidth(), 24);
}

TEST(JpegDecoder, LibraryErrorsBecomeExceptions) {
    // A quantisation table numbered 15 (there are four).
    PLTextException e = ErrorOf(std::string("\xFF\xD8\xFF\xDB\x00\x43\x0F", 7) + std::string(64, '\x01'));
    EXPECT_EQ(e.GetCode(), PL_ERRFORMAT_UNKNOWN);
    EXPECT_FALSE(e.GetMessage().empty());

    // A frame header that claims zero rows.
    std::string file = Encode(TestPicture(16, 16), "JPG");
    std::size_t sof = file.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string zero = file;
    zero[sof + 5] = zero[sof + 6] = '\0';
    EXPECT_EQ(ErrorOf(zero).GetCode(), PL_ERRFORMAT_UNKNOWN);
}

TEST(JpegDecoder, HugeDimensionsAreRefused) {
    std::string file = Encode(TestPicture(16, 16), "JPG");
    std::size_t sof = file.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    file[sof + 5] = file[sof + 7] = '\x4E';  // 20 000 × 20 000 (height, width)
    file[sof + 6] = file[sof + 8] = '\x20';
    PLTextException e = ErrorOf(file);
    EXPECT_EQ(e.GetMessage(), "Out of memory creating bitmap.");
    EXPECT_EQ(e.GetCode(), PL_ERRNO_MEMORY);
}

TEST(JpegDecoder, AFailedDecodeLeavesTheTargetAsItWas) {
    std::string good = Encode(TestPicture(20, 10), "JPG");
    std::string bad = Encode(TestPicture(64, 64), "JPG");
    PLDIBSection bmp;
    Decode(good, bmp);
    EXPECT_THROW(Decode(bad.substr(0, bad.size() / 2), bmp), PLTextException);
    EXPECT_EQ(bmp.GetWidth(), 20);
    EXPECT_EQ(bmp.GetHandle().height(), 10);
    // Eight bits cannot be had from a colour picture; the target stays as it was too.
    EXPECT_THROW(Decode(bad, bmp, 8), PLTextException);
    EXPECT_EQ(bmp.GetWidth(), 20);
}

namespace {

// Whether a pixel is within a JPEG's noise of a colour 0xRRGGBB.
bool Near(std::uint32_t pixel, std::uint32_t colour, int tolerance = 12) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace

// A bound scales a larger JPEG down while it is decoded, by the smallest of 1/2, 1/4 and
// 1/8 that fits, so the picture is never in memory at its full size.
TEST(JpegDecoder, ABoundScalesDownWhileDecoding) {
    const PLSizeBound bound{2560, 1920};
    struct Case {
        int width, height, wantWidth, wantHeight;
    } cases[] = {
        {640, 480, 640, 480},   {2560, 1920, 2560, 1920}, {2600, 1000, 1300, 500},
        {1000, 1930, 500, 965}, {5200, 3900, 1300, 975},  // 81 MB at its full size, more than any picture may cost
        {10241, 100, 1281, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string file = imagetest::QuadrantJpeg(c.width, c.height);
        PLBmp bmp;
        PLAnyPicDecoder().LoadFromMemory(Bytes(file), file.size(), &bmp, 32, bound);
        ASSERT_EQ(bmp.GetWidth(), c.wantWidth);
        ASSERT_EQ(bmp.GetHeight(), c.wantHeight);
        for (double fx : {0.25, 0.75})
            for (double fy : {0.25, 0.75})
                EXPECT_TRUE(
                    Near(Pixel(bmp, int(fx * c.wantWidth), int(fy * c.wantHeight)), imagetest::QuadrantColour(fx, fy)))
                    << fx << "," << fy << ": " << std::hex << Pixel(bmp, int(fx * c.wantWidth), int(fy * c.wantHeight));
    }
}

// What a bound cannot hold is refused before a pixel is decoded, and without a bound no
// picture may cost more than 64 MiB.
TEST(JpegDecoder, PicturesBeyondTheBoundOrTheMemoryLimitAreRefused) {
    const PLSizeBound bound{2560, 1920};
    // A header claiming 16384 × 16384 in front of the data of a 16 × 16 picture: decoding
    // would run out of data, so the refusal must come first.
    std::string claimed = Encode(TestPicture(16, 16), "JPG");
    std::size_t sof = claimed.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    claimed[sof + 5] = claimed[sof + 7] = '\x40';
    claimed[sof + 6] = claimed[sof + 8] = '\x00';
    const std::string wideBmp = imagetest::MakeBmp(
        {.width = 2561, .height = 2, .bpp = 8, .pixels = imagetest::PackRows(2561, 2, 8, false, [](int, int) {
                                                   return 0u;
                                               })});
    struct Case {
        const char* name;
        std::string file;
        PLSizeBound bound;
        int code;
        const char* message;
    } cases[] = {
        {"1/8 still beyond the bound", claimed, bound, PL_ERRDIB_TOO_LARGE, "The picture is larger than it may be."},
        {"BMP beyond the bound", wideBmp, bound, PL_ERRDIB_TOO_LARGE, "The picture is larger than it may be."},
        {"81 MB without a bound",
         imagetest::QuadrantJpeg(5200, 3900),
         {},
         PL_ERRNO_MEMORY,
         "Out of memory creating bitmap."},
    };
    for (const Case& c : cases) {
        PLDIBSection bmp;
        bmp.Create(3, 2, 32);
        try {
            PLAnyPicDecoder().LoadFromMemory(Bytes(c.file), c.file.size(), &bmp, 0, c.bound);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const PLTextException& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.name;
            EXPECT_EQ(e.GetMessage(), c.message) << c.name;
        }
        EXPECT_EQ(bmp.GetWidth(), 3) << c.name;  // as it was
    }
    // Within the bound a BMP decodes as ever.
    const std::string narrow = imagetest::MakeBmp(
        {.width = 2560, .height = 2, .bpp = 8, .pixels = imagetest::PackRows(2560, 2, 8, false, [](int, int) {
                                                   return 0u;
                                               })});
    PLBmp bmp;
    PLAnyPicDecoder().LoadFromMemory(Bytes(narrow), narrow.size(), &bmp, 0, bound);
    EXPECT_EQ(bmp.GetWidth(), 2560);
}

// What the program writes itself reads back as it was, from 32 and from 8 bits.
TEST(JpegEncoder, WrittenPicturesDecodeBack) {
    PLBmp colour;
    imagetest::Fill32(colour, 67, 45, false, [](int x, int y) {
        return 0xFF000000u | std::uint32_t(x * 255 / 66) << 16 | std::uint32_t(y * 255 / 44) << 8 | 0x80u;
    });
    PLBmp grey;
    grey.Create(20, 10, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) grey.GetLineArray()[y][x] = static_cast<std::uint8_t>(x * 12);
    for (const PLBmp* source : {&colour, &grey}) {
        const std::string file = pl_jpeg::Encode(*source);
        PLBmp back;
        Decode(file, back, 32);
        ASSERT_EQ(back.GetWidth(), source->GetWidth());
        ASSERT_EQ(back.GetHeight(), source->GetHeight());
        for (int y = 0; y < back.GetHeight(); ++y)
            for (int x = 0; x < back.GetWidth(); ++x) {
                std::uint32_t want = Pixel(*source, x, y);
                if (source->GetBitsPerPixel() == 8) want = want << 16 | want << 8 | want;
                ASSERT_TRUE(Near(Pixel(back, x, y), want, 16)) << x << "," << y;
            }
    }
    EXPECT_THROW(pl_jpeg::Encode(PLBmp()), PLTextException);
}
