// The decoder front-end: the format comes from the leading bytes, files and resources, and
// the error texts the callers show.
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"
#include "image/PLTextException.h"
#include "image/ResourcePictures.h"
#include "tests/image/ImageTestData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

using imagetest::Bytes;
using imagetest::Encode;
using imagetest::Pixel;
using imagetest::TestPicture;
using Type = PLAnyPicDecoder::FileType;

namespace {

std::string SmallBmp() {
    imagetest::BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bpp = 24;
    s.pixels =
        imagetest::PackRows(3, 2, 24, false, [](int x, int y) { return static_cast<std::uint32_t>(x * 80 + y); });
    return imagetest::MakeBmp(s);
}

// Detection looks only at the buffer and its length.
Type Detect(const std::string& bytes) { return PLAnyPicDecoder::DetectFileType(Bytes(bytes), bytes.size()); }

PLTextException ErrorOfMemory(const std::string& bytes) {
    PLBmp bmp;
    try {
        PLAnyPicDecoder().LoadFromMemory(Bytes(bytes), bytes.size(), &bmp);
    } catch (const PLTextException& e) {
        return e;
    }
    ADD_FAILURE() << "decoded";
    // Reached only when decoding unexpectedly succeeds; the empty exception keeps the caller's
    // checks running.
    return PLTextException(0, "");
}

}  // namespace

TEST(AnyPicDecoder, FormatFromTheLeadingBytes) {
    EXPECT_EQ(Detect(SmallBmp()), Type::Bmp);
    EXPECT_EQ(Detect(Encode(TestPicture(8, 8), "JPG")), Type::Jpeg);
    EXPECT_EQ(Detect(Encode(TestPicture(8, 8), "PNG")), Type::Png);
    EXPECT_EQ(Detect("GIF89a......"), Type::Gif);
    EXPECT_EQ(Detect(std::string("II*\0....", 8)), Type::Tiff);
    EXPECT_EQ(Detect(std::string("MM\0*....", 8)), Type::Tiff);
    EXPECT_EQ(Detect("8BPS......"), Type::Psd);
    EXPECT_EQ(Detect("%!PS-Adobe-3.0 EPSF-3.0"), Type::Eps);
    EXPECT_EQ(Detect("P6\n4 4\n255\n"), Type::Pnm);
    EXPECT_EQ(Detect(std::string("\xD7\xCD\xC6\x9A....", 8)), Type::Wmf);
    // For these formats only a few header bytes are set in an otherwise zero buffer of a fixed
    // length.
    std::string pcx(128, '\0');
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
    EXPECT_EQ(Detect(pcx), Type::Pcx);
    std::string tga(18, '\0');
    tga[2] = 2, tga[16] = 24;
    EXPECT_EQ(Detect(tga), Type::Tga);
    std::string pict(600, '\0');
    pict.replace(532, 4, std::string("\0\x11\x02\xFF", 4));
    EXPECT_EQ(Detect(pict), Type::Pict);
    // Empty, one-byte and two-byte inputs and plain text are all Unknown rather than a guess.
    EXPECT_EQ(Detect(""), Type::Unknown);
    EXPECT_EQ(Detect("B"), Type::Unknown);
    EXPECT_EQ(Detect("\xFF\xD8"), Type::Unknown);
    EXPECT_EQ(Detect("hello, world"), Type::Unknown);
}

TEST(AnyPicDecoder, OtherFormatsAreRefused) {
    PLTextException png = ErrorOfMemory(Encode(TestPicture(8, 8), "PNG"));
    // Formats that detection recognises but this build cannot decode fail with
    // PL_ERRFORMAT_NOT_COMPILED. Input that detection cannot place fails with
    // PL_ERRUNKNOWN_FILE_TYPE instead.
    EXPECT_EQ(png.GetMessage(), "Library not compiled for this file type.");
    EXPECT_EQ(png.GetCode(), PL_ERRFORMAT_NOT_COMPILED);
    EXPECT_EQ(ErrorOfMemory("GIF89a......").GetMessage(), "Library not compiled for this file type.");
    PLTextException unknown = ErrorOfMemory("hello, world");
    EXPECT_EQ(unknown.GetMessage(), "Unknown file type.");
    EXPECT_EQ(unknown.GetCode(), PL_ERRUNKNOWN_FILE_TYPE);
    EXPECT_EQ(ErrorOfMemory("").GetCode(), PL_ERRUNKNOWN_FILE_TYPE);
}

TEST(AnyPicDecoder, FileNamesDoNotDecideTheFormat) {
    std::string dir = testenv::MakeTempDir("names");
    // Each file's name suggests a different format than its content.
    testenv::WriteFile(dir + "picture.bmp", Encode(TestPicture(12, 10), "JPG"));
    testenv::WriteFile(dir + "picture.jpg", SmallBmp());
    testenv::WriteFile(dir + "picture.bmp.png", Encode(TestPicture(8, 8), "PNG"));
    PLAnyPicDecoder decoder;
    PLDIBSection jpeg, bmp;
    decoder.LoadFromFile(dir + "picture.bmp", &jpeg, 0);
    EXPECT_EQ(jpeg.GetWidth(), 12);
    EXPECT_EQ(jpeg.GetHeight(), 10);
    decoder.LoadFromFile(dir + "picture.jpg", &bmp, 32);
    EXPECT_EQ(bmp.GetWidth(), 3);
    // SmallBmp's pixel at x = 2, y = 1 is 2 × 80 + 1 = 161 in the blue byte; loading at 32 bits
    // adds an opaque alpha.
    EXPECT_EQ(Pixel(bmp, 2, 1), 0xFF000000u | 161u);
    try {
        decoder.LoadFromFile(dir + "picture.bmp.png", &bmp);
        FAIL() << "a PNG decoded";
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.GetMessage(), "Library not compiled for this file type.");
    }
    // A failed load leaves the target bitmap as the previous load left it.
    EXPECT_EQ(bmp.GetWidth(), 3);  // as it was
}

TEST(AnyPicDecoder, FilesThatCannotBeOpened) {
    std::string dir = testenv::MakeTempDir("missing");
    PLBmp bmp;
    // A FIFO, a device or a link to one is refused without waiting for a writer.
    const std::string fifo = dir + "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), (dir + "fifo-link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "zero-link.jpg").c_str()), 0);
    // A missing file, a directory, a FIFO, links to a FIFO and to a device, and the device itself
    // all fail the same way. Each gives "Opening <path> failed" with PL_ERRFILE_NOT_FOUND.
    for (const std::string& path : {dir + "nothing-here.jpg", dir, fifo, dir + "fifo-link.jpg", dir + "zero-link.jpg",
                                    std::string("/dev/zero")}) {
        try {
            PLAnyPicDecoder().LoadFromFile(path, &bmp);
            FAIL() << path;
        } catch (const PLTextException& e) {
            EXPECT_EQ(e.GetMessage(), "Opening " + path + " failed");
            EXPECT_EQ(e.GetCode(), PL_ERRFILE_NOT_FOUND);
        }
    }
}

TEST(AnyPicDecoder, Resources) {
    PLAnyPicDecoder decoder;
    PLDIBSection bmp;
    decoder.LoadFromResource(9001, &bmp);  // an 8-bit BMP, index 7 = RGB(16, 32, 48)
    ASSERT_EQ(bmp.GetBitsPerPixel(), 8);
    EXPECT_EQ(Pixel(bmp, 0, 0), 7u);
    // The optional third argument asks for a depth; here the palette entry comes out as 0x10,
    // 0x20, 0x30 with full alpha.
    decoder.LoadFromResource(9001, &bmp, 32);
    EXPECT_EQ(Pixel(bmp, 0, 1), 0xFF102030u);
    // The fourth argument picks the resource type that is searched; 9002 is found only as RCDATA.
    decoder.LoadFromResource(9002, &bmp, 32, platform::ResourceType::RCDATA);
    EXPECT_EQ(bmp.GetWidth(), 8);
    EXPECT_EQ(bmp.GetHeight(), 6);
    try {
        decoder.LoadFromResource(9002, &bmp, 0, platform::ResourceType::BITMAP);
        FAIL() << "found under the wrong type";
    } catch (const PLTextException& e) {
        EXPECT_EQ(e.GetMessage(), "FindResource Failed (Code 1814).\n");
    }
    // The failed lookup keeps the 8 × 6 picture from the load before it.
    EXPECT_EQ(bmp.GetWidth(), 8);
}

// Every window showing a resource draws from one decoded picture; each depth is a picture of
// its own, and a resource that cannot be found is tried again rather than remembered.
TEST(AnyPicDecoder, ResourcePicturesAreDecodedOnceAndShared) {
    std::shared_ptr<const PLDIBSection> first = SharedResourcePicture(9001, 32);
    std::shared_ptr<const PLDIBSection> again = SharedResourcePicture(9001, 32);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first.get(), again.get());
    // Both handles point to one object and one pixel buffer, not to equal copies.
    EXPECT_EQ(first->GetHandle().constBits(), again->GetHandle().constBits());
    EXPECT_EQ(Pixel(*first, 0, 1), 0xFF102030u);

    // A depth of 0 keeps the resource's own 8 bits and is cached apart from the 32-bit picture.
    std::shared_ptr<const PLDIBSection> ownDepth = SharedResourcePicture(9001, 0);
    EXPECT_NE(ownDepth.get(), first.get());
    EXPECT_EQ(ownDepth->GetBitsPerPixel(), 8);
    EXPECT_EQ(SharedResourcePicture(9001, 0).get(), ownDepth.get());
    EXPECT_EQ(SharedResourcePicture(9002, 32)->GetWidth(), 8);

    // Asking twice shows that the failure is not cached: each call searches again and throws the
    // same error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SharedResourcePicture(9002, 0, platform::ResourceType::BITMAP);
            FAIL() << "found under the wrong type";
        } catch (const PLTextException& e) {
            EXPECT_EQ(e.GetMessage(), "FindResource Failed (Code 1814).\n");
        }
    }
}

TEST(AnyPicDecoder, WantedDepths) {
    std::string bmpFile = SmallBmp();
    PLBmp bmp;
    // A depth of 16 and a null target both throw, and the bitmap passed in stays empty.
    EXPECT_THROW(PLAnyPicDecoder().LoadFromMemory(Bytes(bmpFile), bmpFile.size(), &bmp, 16), PLTextException);
    EXPECT_THROW(PLAnyPicDecoder().LoadFromMemory(Bytes(bmpFile), bmpFile.size(), nullptr), PLTextException);
    EXPECT_TRUE(bmp.IsEmpty());
}
