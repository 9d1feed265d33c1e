#pragma once
// Text in memory is UTF-8. These are the conversions a file's or a feed's edge needs:
// Windows-1252 bytes in and out, UTF-16 in and out, and checking what came from outside.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Length of the valid UTF-8 sequence at text[i] (1 to 4 bytes) with its code point, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& codePoint);
bool IsValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

// Windows-1252 byte to Unicode code point (the five undefined bytes map to themselves).
char32_t Cp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t codePoint);

std::string Windows1252ToUtf8(std::string_view bytes);
// False, with out unspecified, when a character has no Windows-1252 byte.
bool Utf8ToWindows1252(std::string_view utf8, std::string& out);

// The news feed's own encoding, decoded once at its edge: Windows-1252, in which a valid
// UTF-8 run stands for itself. Never for text already in memory.
std::string FeedTextToUtf8(std::string_view bytes);

std::u16string Utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace platform
