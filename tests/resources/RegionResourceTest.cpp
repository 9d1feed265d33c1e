// The window regions: the RGNDATA layout, and a shape that fits its picture.
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using platform::ResourceType;

namespace {

// Reads four bytes at offset at as a host-order int32. memcpy avoids an unaligned read, and there
// is no bounds check, so callers must first make sure at + 4 fits in b.
int32_t I32(const QByteArray& b, int at) {
    int32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// right and bottom exclusive, as stored
QRect Rect(const QByteArray& b, int at) {
    // The stored right and bottom are one past the shape, and QRect's corners are inclusive. For
    // example, a stored rectangle of 0, 0, 517, 406 becomes QPoint(0, 0) to QPoint(516, 405),
    // which is still 517 wide and 406 tall.
    return QRect(QPoint(I32(b, at), I32(b, at + 4)), QPoint(I32(b, at + 8) - 1, I32(b, at + 12) - 1));
}

// A missing resource gives an empty array, so the size assertions that follow fail instead of
// reading past the end.
QByteArray Bytes(ResourceType type, int id) {
    platform::ResourceBytes r;
    if (!platform::FindResource(type, id, r)) return {};
    return QByteArray(reinterpret_cast<const char*>(r.data), static_cast<qsizetype>(r.size));
}

// Pairs a region resource with the picture it outlines and the bounding rectangle its header must
// declare, in inclusive corners.
struct Shaped {
    int region;
    int picture;
    QRect bounds;
};

const Shaped kShaped[] = {
    {115, 110, QRect(QPoint(0, 0), QPoint(516, 405))},
    {139, 138, QRect(QPoint(0, 0), QPoint(145, 163))},
    {142, 141, QRect(QPoint(0, 0), QPoint(338, 250))},
};

}  // namespace

// The header is four int32s at offsets 0 to 12 (size, type, count, byte size of the rectangles),
// then the bounding rectangle at 16. The rectangles follow from offset 32, 16 bytes each.
TEST(RegionResource, HeaderFollowsTheRegionLayout) {
    for (const Shaped& s : kShaped) {
        SCOPED_TRACE(s.region);
        QByteArray b = Bytes(ResourceType::RCDATA, s.region);
        // 48 bytes cover the 32-byte header and one rectangle, so the fields below can be read
        // before n is known.
        ASSERT_GE(b.size(), 48);
        EXPECT_EQ(I32(b, 0), 32) << "header size";
        EXPECT_EQ(I32(b, 4), 1) << "rectangles";
        const int n = I32(b, 8);
        EXPECT_GT(n, 10);
        EXPECT_EQ(I32(b, 12), n * 16);
        // This ties the count to the data: no bytes may trail the last rectangle.
        EXPECT_EQ(b.size(), 32 + n * 16);
        EXPECT_EQ(Rect(b, 16), s.bounds);
    }
}

TEST(RegionResource, RectanglesAreDisjointAndSpanTheBounds) {
    for (const Shaped& s : kShaped) {
        SCOPED_TRACE(s.region);
        QByteArray b = Bytes(ResourceType::RCDATA, s.region);
        const int n = I32(b, 8);
        QRegion region;
        long sum = 0;
        for (int i = 0; i < n; ++i) {
            QRect r = Rect(b, 32 + i * 16);
            ASSERT_FALSE(r.isEmpty()) << i;
            ASSERT_TRUE(s.bounds.contains(r)) << i;
            // The rectangles must not overlap, so their summed area equals the area of their
            // union.
            ASSERT_FALSE(region.intersects(r)) << "overlap at rectangle " << i;
            region += r;
            sum += long(r.width()) * r.height();
        }
        EXPECT_EQ(region.boundingRect(), s.bounds);
        const long full = long(s.bounds.width()) * s.bounds.height();
        EXPECT_LT(sum, full) << "a shaped outline, not the whole rectangle";
        // The outline must cover more than 80% of its bounds. For 517 by 406 that is 209902 pixels
        // in full, so the sum must exceed 167921.
        EXPECT_GT(sum, full * 8 / 10);
    }
}

TEST(RegionResource, ShapeFitsItsPicture) {
    for (const Shaped& s : kShaped) {
        SCOPED_TRACE(s.region);
        QByteArray b = Bytes(ResourceType::RCDATA, s.region);
        QImage picture = QImage::fromData(Bytes(ResourceType::RCDATA, s.picture), "JPEG");
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.rect().contains(s.bounds));
        QRegion region;
        // Rebuilds the same union as the previous test. This test does not check the size again.
        for (int i = 0; i < I32(b, 8); ++i) region += Rect(b, 32 + i * 16);
        // the cut-away parts of the picture are a neutral grey; its face inside is not
        auto neutral = [](QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12; };
        int outside = 0, neutralOutside = 0;
        // Samples every second pixel in both directions over the whole picture, including the
        // parts beyond bounds.
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                if (region.contains(QPoint(x, y))) continue;
                // skip the soft edge right next to the outline
                if (region.intersects(QRect(x - 3, y - 3, 7, 7))) continue;
                ++outside;
                neutralOutside += neutral(picture.pixel(x, y));
            }
        ASSERT_GT(outside, 0);
        EXPECT_GT(neutralOutside, outside * 95 / 100);
        // The bottom-right corner of the bounds lies outside the union, so the outline is cut away
        // there.
        EXPECT_FALSE(region.contains(QPoint(s.bounds.right(), s.bounds.bottom()))) << "rounded corner";
    }
}
