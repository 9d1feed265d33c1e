#pragma once
// Message boxes with the translated string-table texts, and the unknown-error report.
#include "platform/Types.h"

#include <string>

namespace app {

// String-table ids.
inline constexpr int IDS_NO_NAME = 102;
inline constexpr int IDS_UNHANDLED_EXCEPTION = 103;
inline constexpr int IDS_WRITE_ERROR = 104;
inline constexpr int IDS_DELETE_NOTE = 105;
inline constexpr int IDS_HIDE_NOTICE = 106;
inline constexpr int IDS_NAME_PLACEHOLDER = 107;
inline constexpr int IDS_COMMENT_PLACEHOLDER = 108;

// The English text of a string-table entry; false when the id does not exist.
bool LoadStringText(int id, std::string& out);

// Information icon, OK; returns false. File and line are accepted and not shown.
bool ShowStringMessage(int id, const char* file, int line);
// With the caller's style; returns the box's result.
int ShowStringMessage(int id, platform::UINT style);
// Like the above, but -1 without a box when the id is missing.
int ShowStringMessageIfExists(int id, platform::UINT style);

// "An unknown error occurred! ..." with the maker's address, the file and the line; returns false.
bool ReportUnknownError(const char* file, int line);
std::string UnknownErrorText(const char* file, int line);

}  // namespace app
