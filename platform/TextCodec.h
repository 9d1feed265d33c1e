#pragma once
// Text in memory is UTF-8 in std::string and QString in widgets; these convert between
// the two. File encodings live at the files' edges (platform/Utf8.h), never here.
#include "platform/Utf8.h"

#include <QString>
#include <string>

namespace platform {

// Bytes that are no valid UTF-8 (which memory never holds) show as U+FFFD.
QString ToQString(const std::string& utf8);
// An unpaired surrogate becomes U+FFFD.
std::string FromQString(const QString& text);

}  // namespace platform
