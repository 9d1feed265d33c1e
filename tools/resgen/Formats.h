#pragma once
// The byte formats the program's resources are stored in.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace resgen {

QByteArray EncodeJpeg(const QImage& image, int quality = 88);
// Windows BMP, bottom-up rows: 8 bits with a grey palette (0 black … 255 white), or 24 bits.
QByteArray EncodeGreyBmp8(const QImage& grey);
QByteArray EncodeBmp24(const QImage& image);
QByteArray EncodePng(const QImage& image);
// RIFF WAVE, 16-bit PCM mono.
QByteArray EncodeWave(const std::vector<short>& samples, int rate);
// The system's RGNDATA layout, little-endian: 32-byte header, bounds, then the rectangles.
QByteArray EncodeRegion(const std::vector<QRect>& rects);
// Reads RGNDATA back; false when the header is not the one EncodeRegion writes.
bool DecodeRegion(const QByteArray& bytes, std::vector<QRect>& rects, QRect& bounds);

bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace resgen
