/*
 * Checks that skin::RegionFromRgnData turns a packed rectangle list into a QRegion and that
 * skin::ApplyWindowRegion masks a widget with a region resource. RgnData builds the packed list in
 * memory, so parsing can be tested without resources. That includes the malformed inputs the
 * parser has to refuse. The resource tests then check the two failure paths, which raise a message
 * box, and the board's own region.
 */
#include "skin/WindowRegion.h"

#include "platform/MessageBox.h"
#include "tests/support/MessageBoxRecorder.h"

#include <gtest/gtest.h>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace {

// Writes v as four bytes, lowest first, so 32 becomes 20 00 00 00; the cast to unsigned keeps
// negative values well defined.
void Put32(std::vector<unsigned char>& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// Layout written: header size, type, rectangle count, rectangle bytes (count × 16), the bounding
// box, then each rectangle as left, top, right, bottom. The header and type parameters let tests
// write wrong values.
std::vector<unsigned char> RgnData(const std::vector<QRect>& rects, std::int32_t header = 32, std::int32_t type = 1) {
    std::vector<unsigned char> b;
    Put32(b, header);
    Put32(b, type);
    Put32(b, static_cast<std::int32_t>(rects.size()));
    Put32(b, static_cast<std::int32_t>(rects.size() * 16));
    QRect bounds;
    for (const QRect& r : rects) bounds |= r;
    // QRect::right() is left + width − 1, so adding 1 stores exclusive edges: QRect(2, 0, 6, 1) is
    // written as 2, 0, 8, 1.
    for (int v : {bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1}) Put32(b, v);
    for (const QRect& r : rects)
        for (int v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1}) Put32(b, v);
    return b;
}

}  // namespace

TEST(WindowRegion, ParsesRectangleLists) {
    std::vector<QRect> rects = {QRect(2, 0, 6, 1), QRect(0, 1, 10, 8), QRect(2, 9, 6, 1)};
    auto data = RgnData(rects);
    QRegion region;
    ASSERT_TRUE(skin::RegionFromRgnData(data.data(), data.size(), region));
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 10, 10));
    EXPECT_TRUE(region.contains(QPoint(0, 5)));
    // The first rectangle starts at x = 2, so nothing covers the top-left corner.
    EXPECT_FALSE(region.contains(QPoint(0, 0)));  // a cut corner
    EXPECT_TRUE(region.contains(QPoint(7, 9)));
    // The bottom rectangle spans x 2 to 7, so 7 is inside and 8 is not.
    EXPECT_FALSE(region.contains(QPoint(8, 9)));  // right is exclusive
}

TEST(WindowRegion, RefusesMalformedData) {
    auto good = RgnData({QRect(0, 0, 4, 4), QRect(5, 5, 2, 2)});
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
    } cases[] = {
        {"short header", std::vector<unsigned char>(good.begin(), good.begin() + 20)},
        {"truncated rectangles", std::vector<unsigned char>(good.begin(), good.end() - 4)},
        {"wrong header size", RgnData({QRect(0, 0, 4, 4)}, 40)},
        {"wrong type", RgnData({QRect(0, 0, 4, 4)}, 32, 2)},
    };
    // A count far beyond the data must not be believed.
    auto huge = good;
    // Bytes 8 to 11 hold the count, the third field RgnData writes; they are overwritten with a
    // far larger count while the data stays two rectangles long.
    huge[8] = 0xFF;
    huge[9] = 0xFF;
    huge[10] = 0xFF;
    huge[11] = 0x0F;
    QRegion region;
    for (const auto& c : cases) EXPECT_FALSE(skin::RegionFromRgnData(c.data.data(), c.data.size(), region)) << c.what;
    EXPECT_FALSE(skin::RegionFromRgnData(huge.data(), huge.size(), region));
    EXPECT_FALSE(skin::RegionFromRgnData(nullptr, 0, region));
}

TEST(WindowRegion, UnusableResourceShowsItsMessageAndKeepsTheRectangle) {
    const struct {
        int id;
        const char* message;
    } cases[] = {
        {99999, "failed to find region"},       // no such resource
        {99998, "region has an invalid size"},  // an empty one
    };
    for (const auto& c : cases) {
        MessageBoxRecorder recorder(platform::IDOK);
        QWidget w;
        // Both failures return false, show exactly one OK box with their own text, and leave the
        // widget without a mask.
        EXPECT_FALSE(skin::ApplyWindowRegion(c.id, &w));
        const auto boxes = recorder.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.id;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].style, platform::MB_OK);
        EXPECT_TRUE(w.mask().isEmpty());
    }
}

TEST(WindowRegion, BoardRegionShapesTheWindow) {
    QWidget w;
    w.resize(517, 407);
    ASSERT_TRUE(skin::ApplyWindowRegion(115, &w));
    QRegion mask = w.mask();
    EXPECT_FALSE(mask.isEmpty());
    // The mask stays inside the window, holds fewer than 1000 rectangles, and differs from the
    // full window rectangle.
    EXPECT_TRUE(QRect(0, 0, 517, 407).contains(mask.boundingRect()));
    EXPECT_LT(mask.rectCount(), 1000);
    EXPECT_NE(mask, QRegion(0, 0, 517, 407));  // not simply the rectangle
}
