/*
 * Turns pictures, sample arrays and rectangle lists into the exact bytes of JPEG, PNG, BMP, WAVE
 * and RGNDATA resources, reads RGNDATA back, and writes byte arrays to disk. The BMP, WAVE and
 * region writers build their headers field by field with Put16 and Put32, so every multi-byte
 * value is little-endian. DecodeRegion uses Get32 to read that same layout and accepts only what
 * EncodeRegion emits.
 */
#include "Formats.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace resgen {
namespace {

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so a negative sample
// comes out as its two's-complement bytes.
void Put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& b, qint64 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// Reads four bytes starting at at as a little-endian value, folding in from the highest byte down;
// the caller must keep at + 4 within b.
qint32 Get32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return qint32(v);
}

// Writes the 14-byte file header and the 40-byte info header; pixel data starts after both plus
// the palette, so for the 8-bit grey case offset = 14 + 40 + 256 × 4 = 1078.
QByteArray BmpHeaders(int w, int h, int bits, int paletteEntries, int rowBytes) {
    const int offset = 14 + 40 + paletteEntries * 4;
    const int size = offset + rowBytes * h;
    QByteArray b;
    b.append("BM");
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);  // positive: bottom-up
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);  // BI_RGB
    Put32(b, rowBytes * h);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, paletteEntries);
    Put32(b, 0);
    return b;
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return out;
}

QByteArray EncodeGreyBmp8(const QImage& grey) {
    QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
    // Rows are padded to a multiple of four bytes: a width of 10 gives (10 + 3) & ~3 = 12, so two
    // zero bytes end each row.
    const int rowBytes = (g.width() + 3) & ~3;
    QByteArray b = BmpHeaders(g.width(), g.height(), 8, 256, rowBytes);
    for (int i = 0; i < 256; ++i) {
        b.append(char(i));
        b.append(char(i));
        b.append(char(i));
        b.append(char(0));
    }
    // Rows are written from the last scan line up, matching the positive height in the header.
    for (int y = g.height() - 1; y >= 0; --y) {
        QByteArray row(reinterpret_cast<const char*>(g.constScanLine(y)), g.width());
        row.append(QByteArray(rowBytes - g.width(), '\0'));
        b.append(row);
    }
    return b;
}

QByteArray EncodeBmp24(const QImage& image) {
    QImage img = image.convertToFormat(QImage::Format_RGB32);
    // Three bytes per pixel, again padded to four: a width of 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (img.width() * 3 + 3) & ~3;
    QByteArray b = BmpHeaders(img.width(), img.height(), 24, 0, rowBytes);
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        QByteArray row;
        for (int x = 0; x < img.width(); ++x) {
            // Each pixel is stored as blue, green, red.
            row.append(char(qBlue(line[x])));
            row.append(char(qGreen(line[x])));
            row.append(char(qRed(line[x])));
        }
        row.append(QByteArray(rowBytes - img.width() * 3, '\0'));
        b.append(row);
    }
    return b;
}

QByteArray EncodePng(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "png", 0);
    return out;
}

QByteArray EncodeWave(const std::vector<short>& samples, int rate) {
    const int dataBytes = int(samples.size()) * 2;
    QByteArray b;
    b.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the sample data.
    Put32(b, 36 + dataBytes);
    b.append("WAVE");
    b.append("fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, rate);
    // Byte rate and block align both follow from one channel of 2-byte samples.
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.append("data");
    Put32(b, dataBytes);
    for (short s : samples) Put16(b, s);
    return b;
}

QByteArray EncodeRegion(const std::vector<QRect>& rects) {
    QRect bounds;
    // Starting from a null QRect, united() yields the first rectangle and then grows; with no
    // rectangles the bounds stay null and are written as 0, 0, 0, 0.
    for (const QRect& r : rects) bounds = bounds.united(r);
    QByteArray b;
    Put32(b, 32);
    Put32(b, 1);
    Put32(b, qint64(rects.size()));
    Put32(b, qint64(rects.size()) * 16);
    auto putRect = [&](const QRect& r) {
        Put32(b, r.left());
        Put32(b, r.top());
        Put32(b, r.left() + r.width());  // right and bottom exclusive
        Put32(b, r.top() + r.height());
    };
    putRect(bounds);
    for (const QRect& r : rects) putRect(r);
    return b;
}

bool DecodeRegion(const QByteArray& b, std::vector<QRect>& rects, QRect& bounds) {
    if (b.size() < 32 || Get32(b, 0) != 32 || Get32(b, 4) != 1) return false;
    const int n = Get32(b, 8);
    // Both the size field and the real byte count must match n exactly, so data with trailing or
    // missing bytes is rejected.
    if (n < 0 || Get32(b, 12) != n * 16 || b.size() != 32 + n * 16) return false;
    auto rect = [&](int at) {
        // Stored right and bottom are exclusive; subtracting one gives QRect's inclusive corners,
        // so 10, 20, 15, 23 reads back as a 5 × 3 rectangle at 10, 20.
        return QRect(QPoint(Get32(b, at), Get32(b, at + 4)), QPoint(Get32(b, at + 8) - 1, Get32(b, at + 12) - 1));
    };
    bounds = rect(16);
    rects.clear();
    for (int i = 0; i < n; ++i) rects.push_back(rect(32 + i * 16));
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders first, then truncates any existing file; the result is true only
    // when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

}  // namespace resgen
