#pragma once
// Pictures for the image tests, made in memory: BMP files byte by byte (so that every
// header field can be set, or broken, on purpose) and JPEG files through Qt's writer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PLBmp;
class QImage;

namespace imagetest {

struct BmpSpec {
    int width = 4;
    int height = 4;  // negative: rows top-down
    int bpp = 8;
    std::uint32_t compression = 0;
    int infoSize = 40;                   // 12 for the OS/2 core header
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB entries
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks;  // written after a 40-byte header (BI_BITFIELDS)
    std::string pixels;                // the pixel data exactly as stored
    std::int64_t offBits = -1;         // -1: right after the palette
};

// A whole BMP file.
std::string MakeBmp(const BmpSpec& spec);

// Rows of pixel values packed the way an uncompressed BMP stores them: bpp bits per value,
// rows padded to 4 bytes, bottom row first unless topDown. value(x, y) counts y from the top.
std::string PackRows(int width, int height, int bpp, bool topDown,
                     const std::function<std::uint32_t(int x, int y)>& value);

// A small picture with some structure, for the JPEG and format tests.
QImage TestPicture(int width, int height);
// The picture written by Qt in the given format ("JPG", "PNG", "BMP", …).
std::string Encode(const QImage& image, const char* format, int quality = 90);

// A baseline JPEG written by libjpeg row by row (never whole in memory): components samples
// a pixel, in RGB or, with cmyk, in CMYK (libjpeg then adds Adobe's marker, which inverts the
// values); fill(y, row) writes row y.
std::string LibjpegJpeg(int width, int height, int components, bool cmyk, int quality,
                        const std::function<void(int y, std::uint8_t* row)>& fill);

// A baseline JPEG of any size, written row by row (never whole in memory): its quadrants
// are red (top left), green (top right), blue (bottom left) and white (bottom right).
std::string QuadrantJpeg(int width, int height);
// The quadrant colour (0xRRGGBB) a QuadrantJpeg has at a fraction of its width and height.
std::uint32_t QuadrantColour(double fx, double fy);

// Bytes of a std::string as the decoder takes them.
inline const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// The pixel (x, y) of a bitmap as 0xAARRGGBB: a 32-bit pixel, or an 8-bit index.
std::uint32_t Pixel(const PLBmp& bmp, int x, int y);

// A 32-bit test bitmap filled by fill(x, y) → 0xAARRGGBB.
void Fill32(PLBmp& bmp, int width, int height, bool hasAlpha, const std::function<std::uint32_t(int x, int y)>& fill);

}  // namespace imagetest
