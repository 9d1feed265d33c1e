#include "platform/TextCodec.h"

#include <QList>

namespace platform {
namespace {

constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of a valid UTF-8 sequence of two or more bytes starting at i, or 0.
size_t Utf8SequenceLength(const std::string& s, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

QString ToQString(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        char32_t cp;
        if (c >= 0x80) {
            if (size_t n = Utf8SequenceLength(bytes, i, cp)) {
                out.append(QString::fromUcs4(&cp, 1));
                i += n;
                continue;
            }
        }
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(c))));
        ++i;
    }
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        bool mapped = false;
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == cp && kHigh[k] != char16_t(0x80 + k)) {
                out += static_cast<char>(0x80 + k);
                mapped = true;
                break;
            }
        }
        if (mapped) continue;
        QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
        out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    return out;
}

}  // namespace platform
