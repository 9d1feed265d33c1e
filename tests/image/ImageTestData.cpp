/*
 * Builds the inputs and pixel readers the image tests share. MakeBmp writes a whole BMP file from
 * a BmpSpec whose pixel bytes usually come from PackRows, so tests can bend one header field while
 * the data stays well formed. TestPicture, QuadrantColour and the two JPEG writers make reference
 * pictures through Qt and libjpeg, and Encode saves a QImage in a Qt format. Pixel and Fill32 read
 * and write PLBmp pixels as 0xAARRGGBB, or as a palette index at 8 bits.
 */
#include "tests/image/ImageTestData.h"

#include "image/PLBmp.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace imagetest {
namespace {

// Writes the low 16 bits least significant byte first, the byte order of every BMP field.
void Put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, so 0x11223344 becomes the bytes 44 33 22 11.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

}  // namespace

std::string MakeBmp(const BmpSpec& spec) {
    std::string info;
    // Fields are cast to 32 bits, so a negative height is written as its two's complement. The
    // 12-byte header keeps only the low 16 bits of each value.
    Put32(info, static_cast<std::uint32_t>(spec.infoSize));
    if (spec.infoSize == 12) {
        Put16(info, static_cast<std::uint32_t>(spec.width));
        Put16(info, static_cast<std::uint32_t>(spec.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(spec.bpp));
    } else {
        Put32(info, static_cast<std::uint32_t>(spec.width));
        Put32(info, static_cast<std::uint32_t>(spec.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(spec.bpp));
        Put32(info, spec.compression);
        Put32(info, static_cast<std::uint32_t>(spec.pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, spec.colorsUsed);
        Put32(info, 0);
        // The 40 bytes written so far are padded with zeros or cut to infoSize, and any masks are
        // appended after that size.
        info.resize(static_cast<std::size_t>(spec.infoSize), '\0');
        for (std::uint32_t m : spec.masks) Put32(info, m);
    }
    std::string palette;
    // Each colour 0xRRGGBB is stored blue, green, red, plus a zero byte except in the 12-byte
    // header.
    for (std::uint32_t c : spec.palette) {
        palette += static_cast<char>(c & 0xFF);
        palette += static_cast<char>((c >> 8) & 0xFF);
        palette += static_cast<char>((c >> 16) & 0xFF);
        if (spec.infoSize != 12) palette += '\0';
    }
    // A negative offBits puts the pixels right after the palette: 14 bytes of file header, then
    // info, then palette. Zero and other values are written unchanged.
    std::uint32_t offBits = spec.offBits >= 0 ? static_cast<std::uint32_t>(spec.offBits)
                                              : static_cast<std::uint32_t>(14 + info.size() + palette.size());
    std::string file = "BM";
    // The size field counts the bytes actually produced, and the four reserved bytes are zero.
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + palette.size() + spec.pixels.size()));
    Put32(file, 0);
    Put32(file, offBits);
    return file + info + palette + spec.pixels;
}

std::string PackRows(int width, int height, int bpp, bool topDown,
                     const std::function<std::uint32_t(int x, int y)>& value) {
    // Rows are padded to 32 bits. For example, 5 pixels at 4 bits need 20 bits, giving (20 + 31) /
    // 32 × 4 = 4 bytes.
    int stride = (width * bpp + 31) / 32 * 4;
    std::string out;
    for (int row = 0; row < height; ++row) {
        // Bottom-up files store the last picture row first, so without topDown the first row
        // written holds y = height − 1.
        int y = topDown ? row : height - 1 - row;
        std::string line(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = value(x, y);
            if (bpp < 8) {
                // Pixels below 8 bits fill each byte from the top. At 4 bits, x = 1 starts at bit
                // 4 with shift 8 − 4 − 4 = 0; at 1 bit, x = 0 has shift 7. The value must fit in
                // bpp bits, or it spills into a neighbour's bits.
                int bit = x * bpp;
                int shift = 8 - bpp - bit % 8;
                line[bit / 8] = static_cast<char>(static_cast<std::uint8_t>(line[bit / 8]) | (v << shift));
            } else {
                // Wider pixels go least significant byte first, so 0xRRGGBB at 24 bits is stored
                // blue, green, red.
                for (int b = 0; b < bpp / 8; ++b) line[x * bpp / 8 + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
            }
        }
        out += line;
    }
    return out;
}

QImage TestPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Red ramps across, green ramps down, and blue alternates between 40 and 200 in 8 × 8 squares.
    // The max with 1 avoids dividing by zero for a width or height of 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1),
                                ((x / 8 + y / 8) % 2) ? 200 : 40));
    QPainter p(&image);
    p.setBrush(QColor(250, 240, 10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

// fx and fy are fractions of the width and height, with red at top left, green top right, blue
// bottom left and white bottom right.
std::uint32_t QuadrantColour(double fx, double fy) {
    if (fy < 0.5) return fx < 0.5 ? 0xFF0000u : 0x00FF00u;
    return fx < 0.5 ? 0x0000FFu : 0xFFFFFFu;
}

std::string LibjpegJpeg(int width, int height, int components, bool cmyk, int quality,
                        const std::function<void(int y, std::uint8_t* row)>& fill) {
    // jpeg_mem_dest has libjpeg allocate the output buffer. After jpeg_finish_compress sets its
    // size, the buffer is copied and released with free.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of width × components samples is reused. fill gets the scanline index and must write
    // every sample.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

std::string QuadrantJpeg(int width, int height) {
    return LibjpegJpeg(width, height, 3, false, 90, [&](int y, std::uint8_t* row) {
        // Sampling at pixel centres splits even sizes exactly in half: for width 4, x = 1 gives
        // 0.375 and x = 2 gives 0.625.
        const double fy = (y + 0.5) / height;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = QuadrantColour((x + 0.5) / width, fy);
            row[3 * x] = static_cast<std::uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(c);
        }
    });
}

std::string Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    // The buffer writes into bytes, which then hold the encoded file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

std::uint32_t Pixel(const PLBmp& bmp, int x, int y) {
    // At 8 bits the palette index itself is returned, not its colour.
    if (bmp.GetBitsPerPixel() == 8) return bmp.GetLineArray()[y][x];
    const PLPixel32& p = bmp.GetLine32(y)[x];
    // Channels are packed as 0xAARRGGBB, the layout Fill32 takes and the tests' expected values
    // use.
    return std::uint32_t{p.a} << 24 | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b;
}

void Fill32(PLBmp& bmp, int width, int height, bool hasAlpha, const std::function<std::uint32_t(int x, int y)>& fill) {
    // The top byte of each fill value becomes alpha whether or not hasAlpha is set, so callers
    // wanting opaque pixels put 0xFF there.
    bmp.Create(width, height, 32, hasAlpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = fill(x, y);
            bmp.GetLine32(y)[x] = PLPixel32(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                            static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24));
        }
}

}  // namespace imagetest
