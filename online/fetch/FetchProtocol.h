#pragma once
// What the board and its fetch helper (lumodeskly-fetch) say to each other over the
// helper's stdin and stdout: a sequence of netstrings ("<length>:<bytes>,"). The request
// carries the credential, so it never travels on the command line or in the environment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace online {

// Replaces every control character (CR and LF included) by a blank.
std::string ControlCharactersToBlanks(std::string text);

namespace fetch {

struct FetchRequest {
    std::int64_t parentPid = 0;  // the helper ends when it is no longer this process's child
    std::string url;             // already canonical
    std::string agent;
    std::string userName;
    std::string password;
    std::int64_t connectTimeoutSeconds = 0;
    std::int64_t lowSpeedTimeSeconds = 0;
    std::int64_t retries = 0;
    std::int64_t backoffMs = 0;
    std::int64_t deadlineMs = 0;
    std::int64_t maxBodySize = 0;
};

struct FetchAnswer {
    bool ok = false;
    std::string error;
    std::string body;
};

// Bounds of what either side accepts from the other.
inline constexpr std::size_t kMaxTextField = 4096;
inline constexpr std::size_t kMaxRequestSize = 8 * kMaxTextField;
inline constexpr std::size_t kMaxErrorText = 1024;
// Room for the answer's framing and error text beyond its body.
inline constexpr std::size_t kAnswerOverhead = 2 * kMaxErrorText;
inline constexpr std::int64_t kMaxBodyLimit = std::int64_t{1} << 40;
inline constexpr std::int64_t kMaxDurationMs = std::int64_t{24} * 3600 * 1000;
inline constexpr std::int64_t kMaxRetries = 1000;

std::string EncodeRequest(const FetchRequest& request);
// False for anything but exactly one well-formed request within the bounds.
bool DecodeRequest(std::string_view bytes, FetchRequest& request);

std::string EncodeAnswer(const FetchAnswer& answer);
// False for anything but exactly one well-formed answer whose body is at most maxBody.
bool DecodeAnswer(std::string_view bytes, std::size_t maxBody, FetchAnswer& answer);

// Texts both sides give.
std::string TooLargeText(std::size_t limit);
std::string DeadlineText(std::int64_t deadlineMs);
inline constexpr const char* kNoSessionText = "The internet session could not be created.";

}  // namespace fetch
}  // namespace online
