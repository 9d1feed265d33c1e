#pragma once
// The one error type of the image services: a numeric code and a message text. Every
// decode or allocation failure is raised as this type; callers show the text.
#include <exception>
#include <string>

// Error codes.
enum : int {
    PL_ERROK = 0,
    PL_ERRWRONG_SIGNATURE = 1,  // the data is not what its signature promised
    PL_ERRFORMAT_UNKNOWN = 2,   // the data failed a sanity check of its format
    PL_ERRPATH_NOT_FOUND = 3,
    PL_ERRFILE_NOT_FOUND = 4,  // a file or resource could not be opened
    PL_ERRACCESS_DENIED = 5,
    PL_ERRFORMAT_NOT_SUPPORTED = 6,  // a known variant this library does not handle
    PL_ERRINTERNAL = 7,              // a caller passed arguments that make no sense
    PL_ERRUNKNOWN_FILE_TYPE = 8,     // no signature matched
    PL_ERRDIB_TOO_LARGE = 9,
    PL_ERRNO_MEMORY = 10,            // a bitmap too large or an allocation failure
    PL_ERREND_OF_FILE = 11,          // the data ended before the picture did
    PL_ERRFORMAT_NOT_COMPILED = 12,  // a recognised format whose decoder is not built in
};

class PLTextException : public std::exception {
public:
    PLTextException(int code, std::string message) : code_(code), message_(std::move(message)) {}

    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

// The messages the callers show, word for word.
namespace pl_msg {
inline constexpr const char kNotCompiled[] = "Library not compiled for this file type.";
inline constexpr const char kUnknownFileType[] = "Unknown file type.";
inline constexpr const char kNotABitmap[] = "Bitmap decoder: This isn't a bitmap.";
inline constexpr const char kEndOfFile[] = "End of file reached while decoding.\n";
inline constexpr const char kOutOfMemory[] = "Out of memory creating bitmap.";
inline constexpr const char kTooLarge[] = "The picture is larger than it may be.";
}  // namespace pl_msg
