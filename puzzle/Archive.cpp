/*
 * Writes and reads the archive encoding byte by byte. Each wider integer is built from two halves
 * of the next narrower size, low half first, so all values are little-endian. Strings carry an
 * escalating length prefix, where each 0xFF or 0xFFFF escape means a wider field follows, and the
 * 16-bit string form reuses that scheme after a 0xFF 0xFFFE marker. Every read goes through Take,
 * which checks the remaining bytes and advances the offset.
 */
#include "puzzle/Archive.h"

#include "platform/Utf8.h"

namespace puzzle {

void ArchiveWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
}

void ArchiveWriter::U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
}

// Example: n=300 with firstWide 0xFFFE gives FF 2C 01. n=0xFFFE gives FF, then FF FF, then FE FF
// 00 00, because a 16-bit field of 0xFFFE would read back as the wide marker.
void ArchiveWriter::Length(std::uint64_t n, std::uint64_t firstWide) {
    if (n < 0xFF) {
        U8(static_cast<std::uint8_t>(n));
    } else if (n < firstWide) {
        U8(0xFF);
        U16(static_cast<std::uint16_t>(n));
    } else {
        U8(0xFF);
        U16(0xFFFF);
        if (n < 0xFFFFFFFFu) {
            U32(static_cast<std::uint32_t>(n));
        } else {
            U32(0xFFFFFFFFu);
            U64(n);
        }
    }
}

void ArchiveWriter::String(std::string_view s) {
    // Strings are Windows-1252 in the file; a text with a character beyond that code page
    // takes the format's 16-bit form instead, so that nothing is lost.
    std::string narrow;
    if (platform::Utf8ToWindows1252(s, narrow)) {
        Length(narrow.size(), 0xFFFE);  // a 16-bit 0xFFFE would be the marker of the 16-bit form
        bytes_.append(narrow);
        return;
    }
    const std::u16string wide = platform::Utf8ToUtf16(s);
    U8(0xFF);
    U16(0xFFFE);
    // The wide length counts UTF-16 units, not bytes; reading Length after the marker mirrors this
    // with 0xFFFF as the next escape.
    Length(wide.size(), 0xFFFF);
    for (char16_t unit : wide) U16(unit);
}

const unsigned char* ArchiveReader::Take(std::size_t n) {
    // Checked before advancing, so a failed read leaves the offset unchanged.
    if (Remaining() < n) throw ArchiveError("the file ends early");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at_;
    at_ += n;
    return p;
}

std::uint8_t ArchiveReader::U8() { return *Take(1); }

std::uint16_t ArchiveReader::U16() {
    const unsigned char* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ArchiveReader::U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | hi << 16;
}

std::uint64_t ArchiveReader::U64() {
    const std::uint64_t lo = U32();
    const std::uint64_t hi = U32();
    return lo | hi << 32;
}

// The prefix after the 0xFFFE marker: a one-byte, 16-bit, 32-bit or 64-bit length.
std::uint64_t ArchiveReader::Length() {
    const std::uint8_t b = U8();
    if (b < 0xFF) return b;
    const std::uint16_t w = U16();
    if (w < 0xFFFF) return w;
    const std::uint32_t d = U32();
    if (d < 0xFFFFFFFFu) return d;
    return U64();
}

std::string ArchiveReader::String() {
    bool wide = false;
    std::uint64_t n = 0;
    const std::uint8_t b = U8();
    if (b < 0xFF) {
        n = b;
    } else {
        const std::uint16_t w = U16();
        if (w == 0xFFFE) {
            wide = true;
            n = Length();
        } else if (w < 0xFFFF) {
            n = w;
        } else {
            const std::uint32_t d = U32();
            n = d < 0xFFFFFFFFu ? d : U64();
        }
    }
    // Checked before Take, so a damaged prefix never sizes a huge allocation; for wide text the
    // bytes taken are twice the count.
    if (n > kMaxArchiveString) throw ArchiveError("a text in the file is too long");
    const std::size_t count = static_cast<std::size_t>(n);
    if (!wide) {
        const unsigned char* p = Take(count);
        return platform::Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), count));
    }
    const unsigned char* p = Take(count * 2);
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    return platform::Utf16ToUtf8(units);
}

}  // namespace puzzle
