/*
 * Writes and reads the messages between the board and its fetch helper as runs of netstrings. Each
 * encoder puts a tag first and then the fields in a fixed order. Each decoder reads the same order
 * through FieldReader, which stops at the first malformed field, checks every value against the
 * bounds in the header and demands that nothing follows the last field. Decoders fill a local
 * struct and move it into the caller's only when all of it was read, so a failed decode leaves the
 * caller's object untouched.
 */
#include "online/fetch/FetchProtocol.h"

#include <charconv>
#include <limits>

namespace online {

std::string ControlCharactersToBlanks(std::string text) {
    // Compared as unsigned, so bytes from 0x80 up, as in UTF-8, are kept; only C0 controls and DEL
    // become blanks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

namespace fetch {
namespace {

// Longest length prefix of any field: 20 digits hold every 64-bit size.
constexpr std::size_t kMaxLengthDigits = 20;
// 19 digits are enough for the largest int64, 9223372036854775807; from_chars still rejects
// anything larger.
constexpr std::size_t kMaxNumberDigits = 19;

// For example, "abc" becomes "3:abc," and an empty value becomes "0:,".
void PutField(std::string& out, std::string_view value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += ',';
}

void PutNumber(std::string& out, std::int64_t value) { PutField(out, std::to_string(value)); }

// Reads fields off the front of the bytes; every malformed or oversized one ends the reading.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    bool Field(std::size_t maxLength, std::string_view& value) {
        if (!ok_) return false;
        const std::size_t colon = rest_.find(':');
        // A length prefix must have 1 to 20 digits and no leading zero, so "0" is the only way to
        // write a zero length.
        if (colon == std::string_view::npos || colon == 0 || colon > kMaxLengthDigits || (colon > 1 && rest_[0] == '0'))
            return Fail();
        std::uint64_t length = 0;
        const char* first = rest_.data();
        const auto [end, ec] = std::from_chars(first, first + colon, length);
        if (ec != std::errc() || end != first + colon) return Fail();
        // Written as subtractions so that a huge declared length cannot overflow; the bytes after
        // the colon must hold the value and its trailing comma. For "3:abc," the colon is at 1 and
        // 4 bytes follow it, enough for 3 bytes plus the comma at offset 5.
        if (length > maxLength || length > rest_.size() - colon - 1 || rest_.size() - colon - 1 - length < 1)
            return Fail();
        // The value is a view into the input and stays valid only as long as the caller's bytes
        // do.
        value = rest_.substr(colon + 1, length);
        if (rest_[colon + 1 + length] != ',') return Fail();
        rest_.remove_prefix(colon + 2 + length);
        return true;
    }

    bool Text(std::size_t maxLength, std::string& out) {
        std::string_view value;
        if (!Field(maxLength, value)) return false;
        out.assign(value);
        return true;
    }

    // A decimal number without sign or leading zeros, within [0, max].
    bool Number(std::int64_t max, std::int64_t& out) {
        std::string_view value;
        if (!Field(kMaxNumberDigits, value)) return false;
        // An empty field or leading zeros such as "07" are rejected; n < 0 catches a minus sign,
        // which from_chars accepts.
        if (value.empty() || (value.size() > 1 && value[0] == '0')) return Fail();
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n < 0 || n > max) return Fail();
        out = n;
        return true;
    }

    // Also false after any failed read.
    bool AtEnd() const { return ok_ && rest_.empty(); }

private:
    bool Fail() {
        ok_ = false;
        return false;
    }

    std::string_view rest_;
    bool ok_ = true;
};

constexpr std::string_view kRequestTag = "lumodeskly-fetch/1";
constexpr std::string_view kAnswerTag = "lumodeskly-fetched/1";

}  // namespace

std::string EncodeRequest(const FetchRequest& r) {
    std::string out;
    // The field order here must stay the same as in DecodeRequest.
    PutField(out, kRequestTag);
    PutNumber(out, r.parentPid);
    PutField(out, r.url);
    PutField(out, r.agent);
    PutField(out, r.userName);
    PutField(out, r.password);
    PutNumber(out, r.connectTimeoutSeconds);
    PutNumber(out, r.lowSpeedTimeSeconds);
    PutNumber(out, r.retries);
    PutNumber(out, r.backoffMs);
    PutNumber(out, r.deadlineMs);
    PutNumber(out, r.maxBodySize);
    return out;
}

bool DecodeRequest(std::string_view bytes, FetchRequest& r) {
    if (bytes.size() > kMaxRequestSize) return false;
    // Process ids are bounded by int32, and second fields by the millisecond limit: 86400000 /
    // 1000 = 86400 seconds.
    constexpr std::int64_t kMaxPid = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMaxSeconds = kMaxDurationMs / 1000;
    FieldReader in(bytes);
    std::string_view tag;
    FetchRequest out;
    const bool ok = in.Field(kRequestTag.size(), tag) && tag == kRequestTag && in.Number(kMaxPid, out.parentPid) &&
                    in.Text(kMaxTextField, out.url) && in.Text(kMaxTextField, out.agent) &&
                    in.Text(kMaxTextField, out.userName) && in.Text(kMaxTextField, out.password) &&
                    in.Number(kMaxSeconds, out.connectTimeoutSeconds) &&
                    in.Number(kMaxSeconds, out.lowSpeedTimeSeconds) && in.Number(kMaxRetries, out.retries) &&
                    in.Number(kMaxDurationMs, out.backoffMs) && in.Number(kMaxDurationMs, out.deadlineMs) &&
                    in.Number(kMaxBodyLimit, out.maxBodySize) && in.AtEnd();
    if (!ok) return false;
    r = std::move(out);
    return true;
}

std::string EncodeAnswer(const FetchAnswer& a) {
    std::string out;
    out.reserve(a.body.size() + a.error.size() + 64);
    PutField(out, kAnswerTag);
    PutField(out, a.ok ? "1" : "0");
    // Cut to kMaxErrorText bytes so that the answer always passes DecodeAnswer's bound on the
    // error field.
    PutField(out, std::string_view(a.error).substr(0, kMaxErrorText));
    PutField(out, a.body);
    return out;
}

bool DecodeAnswer(std::string_view bytes, std::size_t maxBody, FetchAnswer& a) {
    FieldReader in(bytes);
    std::string_view tag, flag, body;
    FetchAnswer out;
    if (!(in.Field(kAnswerTag.size(), tag) && tag == kAnswerTag && in.Field(1, flag) && (flag == "0" || flag == "1") &&
          in.Text(kMaxErrorText, out.error) && in.Field(maxBody, body) && in.AtEnd()))
        return false;
    out.ok = flag == "1";
    // A success has no error text and a failure always says why.
    if (out.ok != out.error.empty() || (!out.ok && !body.empty())) return false;
    out.body.assign(body);
    a = std::move(out);
    return true;
}

// Whole kilobytes, rounded down: a limit of 1500000 bytes reads "1464 KB".
std::string TooLargeText(std::size_t limit) {
    return "The server's answer is larger than " + std::to_string(limit / 1024) + " KB and was not accepted.";
}

// Whole seconds, rounded down: 90500 ms reads "90 seconds".
std::string DeadlineText(std::int64_t deadlineMs) {
    return "The server did not complete its answer within " + std::to_string(deadlineMs / 1000) + " seconds.";
}

}  // namespace fetch
}  // namespace online
