// Damaged pictures: valid BMP and JPEG files with random bytes changed, cut or repeated must
// decode or raise PLTextException — never crash, hang or touch memory outside a buffer (the
// sanitizer build checks the last). The seed is fixed, so a failure repeats.
#include "image/PLAnyPicDecoder.h"
#include "image/PLBmp.h"
#include "image/PLTextException.h"
#include "tests/image/ImageTestData.h"

#include <gtest/gtest.h>

#include <QImage>
#include <random>

using imagetest::Bytes;

namespace {

// Nine valid files to damage: five uncompressed BMPs of 13 × 7 at 1, 4, 8, 24 and 32 bits, two
// run-length BMPs and two JPEGs. The test decodes each one intact before it mutates it.
std::vector<std::string> Seeds() {
    using imagetest::BmpSpec;
    using imagetest::PackRows;
    std::vector<std::string> seeds;
    // Pixel values are x × 5 + y, from 0 to 66 here: (2, 1) gives 11, which is kept as an index up
    // to 8 bits and becomes 0x0B0B0B at 24 and 32 bits.
    auto index = [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y); };
    for (int bpp : {1, 4, 8, 24, 32}) {
        BmpSpec s;
        s.width = 13;
        s.height = 7;
        s.bpp = bpp;
        // The value is cut to the palette size, so every index names an entry; 1 bit gives only 0
        // and 1.
        if (bpp <= 8)
            for (int i = 0; i < (1 << bpp); ++i) s.palette.push_back(static_cast<std::uint32_t>(i * 0x010203));
        s.pixels = PackRows(13, 7, bpp, false,
                            [&](int x, int y) { return bpp <= 8 ? index(x, y) % (1u << bpp) : index(x, y) * 0x10101; });
        seeds.push_back(imagetest::MakeBmp(s));
    }
    BmpSpec rle;
    rle.width = 8;
    rle.height = 4;
    rle.bpp = 8;
    // BMP compression 1 (RLE8): the run-length stream below goes in exactly as it stands.
    rle.compression = 1;
    rle.palette.assign(256, 0x404040);
    // The length is given because the stream holds NUL bytes, which would end a plain C string
    // early.
    rle.pixels = std::string("\x03\x01"
                             "\x00\x03\x04\x05\x06\x00"
                             "\x02\x07"
                             "\x00\x00"
                             "\x00\x02\x01\x01"
                             "\x07\x09"
                             "\x00\x01",
                             20);
    seeds.push_back(imagetest::MakeBmp(rle));
    // The same 8 × 4 spec again, now with compression 2 (RLE4) and a 16-entry palette.
    rle.bpp = 4;
    rle.compression = 2;
    rle.palette.assign(16, 0x808080);
    rle.pixels = std::string("\x03\x12"
                             "\x00\x03\x45\x60"
                             "\x02\x77"
                             "\x00\x00"
                             "\x00\x02\x01\x01"
                             "\x07\x9A"
                             "\x00\x01",
                             18);
    seeds.push_back(imagetest::MakeBmp(rle));
    seeds.push_back(imagetest::Encode(imagetest::TestPicture(24, 16), "JPG"));
    // A grey JPEG whose sizes are not multiples of 8.
    seeds.push_back(imagetest::Encode(imagetest::TestPicture(17, 9).convertToFormat(QImage::Format_Grayscale8), "JPG"));
    return seeds;
}

// Applies one to six random edits to a copy. The loop stops once a cut has emptied the string,
// since every edit needs a position in it.
std::string Mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < edits && !s.empty(); ++i) {
        std::size_t at = rng() % s.size();
        switch (rng() % 6) {
            case 0: s[at] = static_cast<char>(rng()); break;
            case 1: s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8))); break;
            // Cuts the file at the drawn position; at 0 the file becomes empty.
            case 2: s.resize(at); break;
            case 3: s.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng()))); break;
            case 4: s[at] = static_cast<char>(rng() % 2 ? 0xFF : 0x00); break;
            default:  // a header field near the start
                // Only files over 60 bytes are hit here, at one of the first 60 bytes, where the
                // headers lie.
                if (s.size() > 60) s[rng() % 60] = static_cast<char>(rng());
        }
    }
    return s;
}

}  // namespace

TEST(DamagedPictures, DecodeOrRaise) {
    // Fixed seed: every draw from rng, in this order, decides the mutations, so reordering the
    // calls or the seeds changes every case.
    std::mt19937 rng(20240611);
    int decoded = 0, refused = 0;
    for (const std::string& seed : Seeds()) {
        PLBmp intact;
        // An intact seed must decode, so a later refusal comes from the mutation.
        ASSERT_NO_THROW(PLAnyPicDecoder().LoadFromMemory(Bytes(seed), seed.size(), &intact));
        for (int i = 0; i < 600; ++i) {
            std::string data = Mutate(seed, rng);
            PLBmp bmp;
            try {
                // Odd runs ask for 32 bits and even ones pass 0, so each seed is tried both ways.
                PLAnyPicDecoder().LoadFromMemory(Bytes(data), data.size(), &bmp, i % 2 ? 32 : 0);
                ++decoded;
                ASSERT_FALSE(bmp.IsEmpty());
                // Touch every pixel so that the sanitizer sees any row that is not ours.
                unsigned sum = 0;
                // Bytes per row from the width and the depth; the loop below reads each of them in
                // every row.
                int rowBytes = bmp.GetWidth() * bmp.GetBitsPerPixel() / 8;
                for (int y = 0; y < bmp.GetHeight(); ++y)
                    for (int x = 0; x < rowBytes; ++x) sum += bmp.GetLineArray()[y][x];
                (void)sum;
            } catch (const PLTextException& e) {
                ++refused;
                // A refused decode must leave the bitmap empty and give a message.
                EXPECT_TRUE(bmp.IsEmpty());
                EXPECT_FALSE(e.GetMessage().empty());
            }
        }
    }
    // Both outcomes must occur over the 5400 damaged files (9 seeds × 600); otherwise the
    // mutations are too weak or too strong to test both paths.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}
