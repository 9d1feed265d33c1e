#pragma once
// Core strings are bytes in Windows-1252, possibly with UTF-8 runs in them.
// These convert at the widget boundary, and only there.
#include <QString>
#include <string>

namespace platform {

// A valid UTF-8 run decodes as UTF-8; any other byte as Windows-1252.
QString ToQString(const std::string& bytes);
// Characters that Windows-1252 has become one byte; others are kept as UTF-8,
// which ToQString reads back unchanged.
std::string FromQString(const QString& text);

// Windows-1252 byte to Unicode code point (undefined bytes map to themselves).
char32_t Cp1252ToUnicode(unsigned char byte);

}  // namespace platform
