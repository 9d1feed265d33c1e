/*
 * Decodes and encodes UTF-8 by hand, and translates to and from Windows-1252 and UTF-16.
 * Utf8SequenceAt is the one strict decoder every reader goes through. AppendUtf8 is the one
 * encoder, and it writes U+FFFD for any code point it cannot encode. The table covers only bytes
 * 0x80 to 0x9F, and all other bytes are treated as the same code point in both directions.
 */
#include "platform/Utf8.h"

namespace platform {
namespace {

constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// i must be below text.size(), since the lead byte is read without a check.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 are never lead bytes, because they could only start overlong two-byte forms; F5
    // and above would exceed U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes below 0x800), values past U+10FFFF that F4 can
    // still start, and surrogates.
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t n = Utf8SequenceAt(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and out-of-range values have no UTF-8 form, so they are written as U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Example: U+263A gives E2 98 BA.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t Cp1252ToUnicode(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte; }

int UnicodeToCp1252(char32_t cp) {
    // ASCII and 0xA0 to 0xFF map to the same byte value. Anything else is found by a linear search
    // of the 32 table entries, and a code point found in no entry returns -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) return 0x80 + k;
    return -1;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Stops at the first invalid sequence or unmappable character and returns false, with out holding
// the bytes converted so far.
bool Utf8ToWindows1252(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const std::size_t n = Utf8SequenceAt(utf8, i, cp);
        if (n == 0) return false;
        const int byte = UnicodeToCp1252(cp);
        if (byte < 0) return false;
        out.push_back(static_cast<char>(byte));
        i += n;
    }
    return true;
}

std::string FeedTextToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // Each step either copies a whole valid UTF-8 sequence unchanged or decodes a single byte as
    // Windows-1252 and moves on. Example: C3 A9 is kept as it is, while a lone E9 becomes U+00E9,
    // which is also C3 A9.
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        if (const std::size_t n = Utf8SequenceAt(bytes, i, cp)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(bytes[i++])));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        std::size_t n = Utf8SequenceAt(utf8, i, cp);
        // Invalid input consumes one byte per U+FFFD, so the loop always advances.
        if (n == 0) {
            cp = kReplacement;
            n = 1;
        }
        i += n;
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // Code points above U+FFFF split into a surrogate pair. Example: U+1F600 minus 0x10000
            // is 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Only a high surrogate directly followed by a low one combines. A lone low surrogate, or
        // a high one at the end or before anything else, becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace platform
