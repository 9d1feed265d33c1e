// Every picture, icon and sound the program looks up exists under its type and id and
// decodes at the size its window draws it.
#include "platform/Resources.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <cstring>
#include <string>

using platform::ResourceType;

namespace {

// A scale of 2 asks for the fine variant. An empty array means FindResource found nothing at that
// scale.
QByteArray Bytes(ResourceType type, int id, int scale = 1) {
    platform::ResourceBytes r;
    if (!platform::FindResource(type, id, r, scale)) return {};
    return QByteArray(reinterpret_cast<const char*>(r.data), static_cast<qsizetype>(r.size));
}

enum class Format { Jpeg, Bmp, Png };

// Checks the well-known leading bytes of each format: FF D8 FF for JPEG, "BM" for BMP and 0x89
// "PNG" for PNG. The JPEG check needs at least four bytes.
bool HasSignature(const QByteArray& b, Format f) {
    switch (f) {
        case Format::Jpeg: return b.size() > 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
        case Format::Bmp: return b.startsWith("BM");
        case Format::Png: return b.startsWith("\x89PNG");
    }
    // Reached only for a value outside the enum.
    return false;
}

// Decodes with the named format forced, so a file in a different format fails instead of being
// sniffed.
QImage Decode(const QByteArray& b, Format f) {
    return QImage::fromData(b, f == Format::Jpeg ? "JPEG" : f == Format::Bmp ? "BMP" : "PNG");
}

// The expected pixel size of the plain (1×) picture. Fine variants are checked against twice these
// values.
struct Picture {
    ResourceType type;
    int id;
    int width;
    int height;
    Format format;
};

std::vector<Picture> AllPictures() {
    std::vector<Picture> all = {
        // board pages
        {ResourceType::RCDATA, 110, 517, 407, Format::Jpeg},
        {ResourceType::RCDATA, 113, 517, 407, Format::Jpeg},
        {ResourceType::RCDATA, 162, 517, 407, Format::Jpeg},
        {ResourceType::RCDATA, 112, 517, 407, Format::Jpeg},
        {ResourceType::RCDATA, 170, 517, 407, Format::Jpeg},
        {ResourceType::RCDATA, 114, 517, 407, Format::Jpeg},
        // hover and state pictures of the board
        {ResourceType::RCDATA, 120, 108, 15, Format::Jpeg},
        {ResourceType::RCDATA, 177, 80, 15, Format::Jpeg},
        {ResourceType::RCDATA, 153, 18, 12, Format::Jpeg},
        {ResourceType::RCDATA, 146, 20, 20, Format::Jpeg},
        {ResourceType::RCDATA, 173, 23, 29, Format::Jpeg},
        {ResourceType::RCDATA, 171, 77, 11, Format::Jpeg},
        {ResourceType::RCDATA, 172, 24, 30, Format::Jpeg},
        {ResourceType::RCDATA, 161, 6, 7, Format::Jpeg},
        // windows
        {ResourceType::RCDATA, 138, 146, 165, Format::Jpeg},
        {ResourceType::RCDATA, 141, 339, 252, Format::Jpeg},
        {ResourceType::RCDATA, 157, 60, 57, Format::Jpeg},
        {ResourceType::RCDATA, 135, 299, 348, Format::Jpeg},
        {ResourceType::RCDATA, 166, 795, 507, Format::Jpeg},
        {ResourceType::RCDATA, 167, 640, 480, Format::Jpeg},
        {ResourceType::RCDATA, 176, 640, 480, Format::Jpeg},
        // the skin's alpha mask
        {ResourceType::RCDATA, 163, 517, 407, Format::Bmp},
        // bitmaps
        {ResourceType::BITMAP, 129, 176, 15, Format::Bmp},
        {ResourceType::BITMAP, 135, 16, 16, Format::Bmp},
        {ResourceType::BITMAP, 136, 16, 16, Format::Bmp},
        {ResourceType::BITMAP, 151, 16, 16, Format::Bmp},
        {ResourceType::BITMAP, 152, 16, 16, Format::Bmp},
        {ResourceType::BITMAP, 156, 158, 15, Format::Bmp},
        {ResourceType::BITMAP, 158, 158, 15, Format::Bmp},
        // icons
        {ResourceType::ICON, 128, 64, 64, Format::Png},
        {ResourceType::ICON, 142, 16, 16, Format::Png},
        {ResourceType::ICON, 143, 16, 16, Format::Png},
        {ResourceType::ICON, 144, 16, 16, Format::Png},
        {ResourceType::ICON, 147, 16, 16, Format::Png},
    };
    // Twelve pictures, ids 301 to 312, all 75 by 31.
    for (int id = 301; id <= 312; ++id) all.push_back({ResourceType::RCDATA, id, 75, 31, Format::Jpeg});
    // Twelve pictures, ids 321 to 332, all 40 by 40. These are the ids the horoscope page computes
    // as 311 + code.
    for (int id = 321; id <= 332; ++id) all.push_back({ResourceType::RCDATA, id, 40, 40, Format::Jpeg});
    return all;
}

// who only labels the trace. The language in effect is whatever the caller has set up.
void ExpectPicture(const Picture& p, const char* who) {
    SCOPED_TRACE(std::string(who) + " " + platform::ResourceTypeName(p.type) + " " + std::to_string(p.id));
    QByteArray b = Bytes(p.type, p.id);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_TRUE(HasSignature(b, p.format));
    QImage img = Decode(b, p.format);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), p.width);
    EXPECT_EQ(img.height(), p.height);
}

}  // namespace

TEST(ResourceSet, EveryPictureExistsAndDecodesAtItsSize) {
    for (const Picture& p : AllPictures()) ExpectPicture(p, "English");
}

// Every lookup in the loop runs while german is alive, so each picture must also exist at the same
// size for a German user.
TEST(ResourceSet, GermanUserGetsTheSameSizes) {
    testenv::GermanUser german;
    for (const Picture& p : AllPictures()) ExpectPicture(p, "German");
}

namespace {

// Every skin picture; the puzzle pictures (167, 176) are the game's content and the ticker
// mask (163) blends at 1× only.
bool IsSkinPicture(const Picture& p) {
    // A picture is a skin picture unless it is RCDATA 167, 176 or 163. Every other entry of
    // AllPictures, including the BITMAP and ICON ones, must have a fine variant.
    return !(p.type == ResourceType::RCDATA && (p.id == 167 || p.id == 176 || p.id == 163));
}

// Mean of |a - b| over the colour channels of two pictures, both smoothed down to half of
// a's size: what remains is the drawing, not its edges' antialiasing or JPEG's noise.
double MeanDifference(const QImage& a, const QImage& b) {
    // Rounds up, so 517 by 407 becomes 259 by 204. Both pictures are scaled to this same size
    // whatever b's own size is.
    const QSize half((a.width() + 1) / 2, (a.height() + 1) / 2);
    QImage x = a.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    QImage y = b.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Divides by the three channels and the pixel count, giving a mean per channel value from 0 to
    // 255.
    return sum / (3.0 * x.width() * x.height());
}

}  // namespace

// The 2× picture is the same drawing with twice the pixels: twice the size, and scaled
// back down it is the 1× picture.
TEST(ResourceSet, EverySkinPictureHasAFineVariantOfTheSameDrawing) {
    // The unique_ptr keeps a GermanUser alive only during the German pass, and destroys it at the
    // end of that iteration.
    for (bool isGerman : {false, true}) {
        std::unique_ptr<testenv::GermanUser> german;
        if (isGerman) german = std::make_unique<testenv::GermanUser>();
        for (const Picture& p : AllPictures()) {
            SCOPED_TRACE(std::string(isGerman ? "German " : "English ") + platform::ResourceTypeName(p.type) + " " +
                         std::to_string(p.id));
            QByteArray fineBytes = Bytes(p.type, p.id, 2);
            // Puzzle pictures and the ticker mask must have no fine variant at all.
            if (!IsSkinPicture(p)) {
                EXPECT_TRUE(fineBytes.isEmpty());
                continue;
            }
            ASSERT_FALSE(fineBytes.isEmpty());
            EXPECT_TRUE(HasSignature(fineBytes, p.format));
            QImage fine = Decode(fineBytes, p.format);
            QImage plain = Decode(Bytes(p.type, p.id), p.format);
            // The size must be exactly double, for example 517 by 407 becomes 1034 by 814.
            ASSERT_EQ(fine.size(), QSize(2 * p.width, 2 * p.height));
            // In a small picture nearly every pixel lies near an edge.
            const bool small = p.width * p.height < 100 * 100;
            EXPECT_LT(MeanDifference(plain, fine), small ? 10.0 : 3.0);
        }
    }
    // A neighbour's picture of the same size is a different drawing by that measure.
    QImage aries = Decode(Bytes(ResourceType::RCDATA, 301), Format::Jpeg);
    QImage taurusFine = Decode(Bytes(ResourceType::RCDATA, 302, 2), Format::Jpeg);
    // Both pictures are reduced to half of the plain picture's 75 by 31 size. Two different
    // drawings must differ by more than 15, well above the limits the same drawing must meet.
    EXPECT_GT(MeanDifference(aries, taurusFine), 15.0);
}

TEST(ResourceSet, FinePicturesFollowTheLanguageOfThePlainOnes) {
    for (const Picture& p : AllPictures()) {
        if (!IsSkinPicture(p)) continue;
        SCOPED_TRACE(std::string(platform::ResourceTypeName(p.type)) + " " + std::to_string(p.id));
        const std::string englishPlain = platform::ResourcePath(p.type, p.id);
        const std::string englishFine = platform::ResourcePath(p.type, p.id, 2);
        // The fine path is the plain path with "@2x" appended.
        EXPECT_EQ(englishFine, englishPlain + "@2x");
        testenv::GermanUser german;
        const bool plainGerman = platform::ResourcePath(p.type, p.id) == englishPlain + ".de";
        // The German ".de" suffix comes after "@2x", and a fine picture is German only when its
        // plain picture is.
        EXPECT_EQ(platform::ResourcePath(p.type, p.id, 2), plainGerman ? englishFine + ".de" : englishFine);
    }
    EXPECT_FALSE(platform::ResourceExists(ResourceType::RCDATA, 99999, 2));
    // An id that does not exist has no fine variant, and scale 3 is not available even for a
    // picture that has 1× and 2×.
    EXPECT_FALSE(platform::ResourceExists(ResourceType::RCDATA, 110, 3));
}

TEST(ResourceSet, TextInPicturesHasAGermanVariant) {
    // pictures with words in them; the first zodiac sign's picture has no words
    const int withText[] = {110, 113, 162, 112, 170, 114, 120, 177, 171, 301, 312, 141, 135};
    for (int id : withText) {
        SCOPED_TRACE(id);
        std::string english = platform::ResourcePath(ResourceType::RCDATA, id);
        QByteArray englishBytes = Bytes(ResourceType::RCDATA, id);
        testenv::GermanUser german;
        std::string germanPath = platform::ResourcePath(ResourceType::RCDATA, id);
        EXPECT_EQ(germanPath, english + ".de");
        // The German file must hold other bytes, not a copy of the English one.
        EXPECT_NE(Bytes(ResourceType::RCDATA, id), englishBytes);
    }
    for (int id : {156, 158}) {
        testenv::GermanUser german;
        // The BITMAP paths follow the same pattern as RCDATA, ":/res/" plus the type name, the id
        // and ".de".
        EXPECT_EQ(platform::ResourcePath(ResourceType::BITMAP, id), ":/res/BITMAP/" + std::to_string(id) + ".de")
            << "expected a German e-card button " << id;
    }
    // a picture without words falls back to the one variant for a German user
    testenv::GermanUser german;
    EXPECT_EQ(platform::ResourcePath(ResourceType::RCDATA, 321), ":/res/RCDATA/321");
}

// Picture 146 lights the "Menu" button and the "Back" buttons alike: it carries no word,
// so it has one variant for both languages.
TEST(ResourceSet, TheSharedButtonHoverCarriesNoWord) {
    QByteArray english = Bytes(ResourceType::RCDATA, 146);
    testenv::GermanUser german;
    // The German user gets the plain path with no ".de", and the same bytes as the English user.
    EXPECT_EQ(platform::ResourcePath(ResourceType::RCDATA, 146), ":/res/RCDATA/146");
    EXPECT_EQ(Bytes(ResourceType::RCDATA, 146), english);
}

// The "Edit" label of the birthday list lies wholly under its greyed picture 171: no letter
// of the dark label shows beside it while nothing is selected, in either language.
TEST(ResourceSet, TheEditLabelEndsInsideItsGreyedPicture) {
    for (bool isGerman : {false, true}) {
        std::unique_ptr<testenv::GermanUser> german;
        if (isGerman) german = std::make_unique<testenv::GermanUser>();
        // Picture 171 sits at (293, 308) and is 77 by 11, so it covers x 293 to 369 and y 308 to
        // 318. The block checked below is the ten columns just to its right. A green channel above
        // 200 there means no dark letter shows.
        QImage page = Decode(Bytes(ResourceType::RCDATA, 170), Format::Jpeg);
        ASSERT_FALSE(page.isNull());
        for (int y = 308; y < 319; ++y)
            for (int x = 370; x < 380; ++x)
                EXPECT_GT(qGreen(page.pixel(x, y)), 200) << (isGerman ? "German " : "English ") << x << "," << y;
    }
}

// Codes 10 to 21 give ids 321 to 332.
TEST(ResourceSet, FirstZodiacSignHasItsPicture) {
    // the horoscope page draws RCDATA 311 + code for every code 10-21
    for (int code = 10; code <= 21; ++code)
        EXPECT_TRUE(platform::ResourceExists(ResourceType::RCDATA, 311 + code)) << code;
}

namespace {

// channel 0 red, 1 green, 2 blue
int Mean(const QImage& img, const QRect& r, int channel) {
    // The shift picks a byte of the 0xAARRGGBB value: 16 for red, 8 for green and 0 for blue. The
    // rectangle is inclusive, and the mean is truncated to an int.
    long sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) sum += (img.pixel(x, y) >> (16 - 8 * channel)) & 0xFF;
    return int(sum / (long(r.width()) * r.height()));
}

}  // namespace

TEST(ResourceSet, HoverPicturesAreCutFromTheirPlaceOnThePage) {
    // The picture's corners must match the page under them, or the hover shows a seam.
    struct Place {
        int picture;
        int page;
        QPoint at;
        // With rightOnly set, the two corners at x == 0 are skipped.
        bool rightOnly = false;  // the arrow fills its left corners
    } places[] = {{120, 110, {389, 52}},        {120, 162, {389, 52}},        {177, 110, {418, 72}},
                  {177, 114, {418, 72}},        {146, 113, {138, 306}},       {146, 112, {138, 306}},
                  {146, 114, {138, 306}},       {146, 162, {263, 306}},       {171, 170, {293, 308}},
                  {161, 112, {378, 310}, true}, {161, 170, {380, 310}, true}, {161, 110, {337, 169}, true},
                  {161, 110, {337, 242}, true}, {301, 113, {256, 208}},       {306, 113, {256, 208}},
                  {312, 113, {256, 208}},       {321, 162, {363, 146}},       {327, 162, {363, 146}},
                  {172, 170, {263, 303}}};
    for (const Place& place : places) {
        SCOPED_TRACE(std::to_string(place.picture) + " on " + std::to_string(place.page));
        QImage picture = Decode(Bytes(ResourceType::RCDATA, place.picture), Format::Jpeg);
        QImage page = Decode(Bytes(ResourceType::RCDATA, place.page), Format::Jpeg);
        ASSERT_FALSE(picture.isNull());
        ASSERT_FALSE(page.isNull());
        QRect onPage(place.at, picture.size());
        // A picture placed partly off its page fails here, before any pixel is read.
        ASSERT_TRUE(page.rect().contains(onPage));
        const int c = 2;  // a small corner patch, away from the soft edges of rounded shapes
        const QPoint corners[] = {
            {0, 0}, {picture.width() - c, 0}, {0, picture.height() - c}, {picture.width() - c, picture.height() - c}};
        for (QPoint k : corners) {
            if (place.rightOnly && k.x() == 0) continue;
            QRect inPicture(k, QSize(c, c));
            // The same 2 by 2 patch, moved to where the picture is drawn on the page.
            QRect under = inPicture.translated(place.at);
            // Each channel mean of the picture's patch must be within 28, on a 0 to 255 scale, of
            // the page's patch under it.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(Mean(picture, inPicture, channel), Mean(page, under, channel), 28)
                    << "corner " << k.x() << "," << k.y() << " channel " << channel;
        }
    }
}

TEST(ResourceSet, HoverPicturesLieInsideTheirHotspots) {
    struct Hover {
        int picture;
        QPoint at;
        // The hotspot QRect uses its (x, y, width, height) constructor.
        QRect hotspot;  // left, top, width, height
    } hovers[] = {{120, {389, 52}, {389, 52, 108, 15}},   {177, {418, 72}, {418, 72, 80, 15}},
                  {153, {481, 378}, {480, 378, 19, 12}},  {146, {138, 306}, {138, 306, 111, 20}},
                  {146, {263, 306}, {263, 306, 133, 20}}, {173, {263, 303}, {263, 303, 23, 29}},
                  {161, {380, 310}, {292, 307, 97, 12}},  {161, {378, 310}, {300, 306, 88, 22}},
                  {161, {337, 169}, {286, 164, 62, 17}},  {161, {337, 242}, {256, 238, 92, 15}}};
    for (const Hover& h : hovers) {
        QImage picture = Decode(Bytes(ResourceType::RCDATA, h.picture), Format::Jpeg);
        // The whole picture must fit in the hotspot. For example, 153 at (481, 378) is 18 by 12
        // and spans x 481 to 498, inside the hotspot's 480 to 498.
        EXPECT_TRUE(h.hotspot.contains(QRect(h.at, picture.size())))
            << h.picture << " at " << h.at.x() << "," << h.at.y();
    }
    // the zodiac names sit in the calm centre of the wheel, inside the ring of sign hotspots
    const QRect centre(256, 208, 75, 31);
    // The centre covers x 256 to 330 and y 208 to 238. Each sign hotspot must lie wholly outside
    // it.
    const QRect signs[] = {{282, 154, 22, 21}, {341, 213, 22, 18}, {282, 274, 22, 19}, {224, 212, 20, 20}};
    for (const QRect& s : signs) EXPECT_FALSE(centre.intersects(s));
}

TEST(ResourceSet, TickerMaskOpensOnlyTheStrip) {
    QByteArray b = Bytes(ResourceType::RCDATA, 163);
    // 54 bytes is the 14-byte file header plus the 40-byte info header.
    ASSERT_GE(b.size(), 54);
    uint16_t bits;
    // In the BMP layout the bits-per-pixel field sits at offset 28, after the file header and the
    // size, width, height and planes fields.
    std::memcpy(&bits, b.constData() + 28, 2);
    EXPECT_EQ(bits, 8) << "the mask is an 8-bit bitmap";
    QImage mask = Decode(b, Format::Bmp).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(mask.size(), QSize(517, 407));
    const QRect strip(44, 362, 351, 13);
    int opened = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            int a = mask.constScanLine(y)[x];
            if (!strip.contains(x, y)) {
                // Every pixel outside the strip must be fully closed, at 0.
                ASSERT_EQ(a, 0) << "at " << x << "," << y;
            } else if (a == 255) {
                ++opened;
            }
        }
    // More than half of the strip's 351 × 13 = 4563 pixels, so at least 2282, must be fully open
    // at 255.
    EXPECT_GT(opened, strip.width() * strip.height() / 2);
    // A pixel near the middle of the strip must be fully open.
    EXPECT_EQ(mask.constScanLine(368)[220], 255);
}

TEST(ResourceSet, MenuStripHasElevenKeyedImages) {
    QImage strip = Decode(Bytes(ResourceType::BITMAP, 129), Format::Bmp).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(strip.size(), QSize(176, 15));
    // The strip is eleven 16-pixel cells across its 176 width.
    for (int cell = 0; cell < 11; ++cell) {
        int keyed = 0, drawn = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = cell * 16; x < cell * 16 + 16; ++x) (strip.pixel(x, y) == qRgb(255, 0, 255) ? keyed : drawn)++;
        // Each cell needs more than 20 keyed and more than 20 drawn pixels, so no cell is empty or
        // solid.
        EXPECT_GT(keyed, 20) << "cell " << cell;
        EXPECT_GT(drawn, 20) << "cell " << cell;
    }
}

TEST(ResourceSet, IconsHaveTransparentCorners) {
    for (int id : {128, 142, 143, 144, 147}) {
        QImage icon = Decode(Bytes(ResourceType::ICON, id), Format::Png);
        ASSERT_TRUE(icon.hasAlphaChannel()) << id;
        // The top-left pixel must be fully transparent.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << id;
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) opaque += qAlpha(icon.pixel(x, y)) > 200;
        // More than a fifth of the pixels must be nearly opaque: over 51 for a 16 by 16 icon, over
        // 819 for the 64 by 64 one.
        EXPECT_GT(opaque, icon.width() * icon.height() / 5) << id;
    }
}

namespace {

// Host-order readers with no bounds check, like I32 in the region test.
uint32_t U32(const QByteArray& b, int at) {
    uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
uint16_t U16(const QByteArray& b, int at) {
    uint16_t v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

}  // namespace

// Each sound must have the plain 44-byte WAVE header: the RIFF size at 4, the format tag at 20,
// the channels at 22, the sample rate at 24 and the bits per sample at 34. The "data" chunk
// follows at 36, with its byte count at 40 and the samples from 44.
TEST(ResourceSet, SoundsAreShortPcmWaves) {
    for (int id : {135, 136, 138, 175}) {
        SCOPED_TRACE(id);
        QByteArray b = Bytes(ResourceType::WAVE, id);
        ASSERT_GE(b.size(), 44);
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        // The RIFF size counts everything after its own eight bytes.
        EXPECT_EQ(U32(b, 4), uint32_t(b.size() - 8));
        EXPECT_EQ(U16(b, 20), 1) << "PCM";
        EXPECT_EQ(U16(b, 22), 1) << "mono";
        EXPECT_EQ(U32(b, 24), 22050u);
        EXPECT_EQ(U16(b, 34), 16);
        ASSERT_EQ(b.mid(36, 4), "data");
        const uint32_t bytes = U32(b, 40);
        ASSERT_EQ(bytes, uint32_t(b.size() - 44));
        // Mono 16-bit samples take 2 bytes each. So 0.1 to 0.6 seconds means 4410 to 26460 data
        // bytes.
        const double seconds = bytes / 2.0 / 22050.0;
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 0.6);
        int peak = 0;
        // The largest absolute 16-bit sample value in the data.
        for (uint32_t i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(int(int16_t(U16(b, 44 + 2 * i)))));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "no clipping";
        // The last sample's magnitude must be below 200.
        EXPECT_LT(std::abs(int(int16_t(U16(b, b.size() - 2)))), 200) << "ends quietly";
    }
}
