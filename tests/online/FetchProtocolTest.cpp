// The framing between the board and its fetch helper: what one side writes, the other reads
// back unchanged; anything malformed or beyond the bounds is refused, never half taken.
#include "online/fetch/FetchProtocol.h"

#include <gtest/gtest.h>

#include <string>

using namespace online::fetch;

namespace {

// Every field gets a distinct value so that a decoder dropping or swapping fields fails; 4 << 20
// is 4194304 bytes.
FetchRequest SampleRequest() {
    FetchRequest r;
    r.parentPid = 4242;
    r.url = "http://127.0.0.1:8080/Deskly/Ticker.txt";
    r.agent = "User-Agent: Nerovia/1.0 (https://www.nerovia.example)";
    r.userName = "127.0.0.1";
    // Separators of the framing inside a field must not confuse it.
    r.password = "Tq8v:Lm2,Rz\nWc_kN4e";
    r.connectTimeoutSeconds = 30;
    r.lowSpeedTimeSeconds = 31;
    r.retries = 5;
    r.backoffMs = 3000;
    r.deadlineMs = 120000;
    r.maxBodySize = 4 << 20;
    return r;
}

// The answer's frame as the helper writes it, built by hand.
std::string AnswerFrame(const std::string& flag, const std::string& error, const std::string& body) {
    // Each field is its byte length in decimal, a colon, the bytes and a comma, so "ok" becomes
    // "2:ok,"; the tag comes first, then flag, error text and body.
    auto field = [](const std::string& v) { return std::to_string(v.size()) + ":" + v + ","; };
    return field("lumodeskly-fetched/1") + field(flag) + field(error) + field(body);
}

TEST(FetchProtocol, RequestComesBackUnchanged) {
    const FetchRequest sent = SampleRequest();
    FetchRequest got;
    ASSERT_TRUE(DecodeRequest(EncodeRequest(sent), got));
    EXPECT_EQ(got.parentPid, sent.parentPid);
    EXPECT_EQ(got.url, sent.url);
    EXPECT_EQ(got.agent, sent.agent);
    EXPECT_EQ(got.userName, sent.userName);
    EXPECT_EQ(got.password, sent.password);
    EXPECT_EQ(got.connectTimeoutSeconds, 30);
    EXPECT_EQ(got.lowSpeedTimeSeconds, 31);
    EXPECT_EQ(got.retries, 5);
    EXPECT_EQ(got.backoffMs, 3000);
    EXPECT_EQ(got.deadlineMs, 120000);
    EXPECT_EQ(got.maxBodySize, 4 << 20);
}

TEST(FetchProtocol, AnswersComeBackUnchanged) {
    // The length argument keeps the embedded '\0', which a C-string constructor would cut off; the
    // bytes also hold the framing's own comma, colon and a digit.
    std::string binary("\0\x01\xff,:9:", 7);
    for (const FetchAnswer& sent : {FetchAnswer{true, "", binary}, FetchAnswer{true, "", ""},
                                    FetchAnswer{false, "HttpQueryInfo returned [404]", ""}}) {
        FetchAnswer got;
        // The body bound of 16 exceeds the 7-byte binary body, so only the framing is under test.
        ASSERT_TRUE(DecodeAnswer(EncodeAnswer(sent), 16, got)) << sent.error;
        EXPECT_EQ(got.ok, sent.ok);
        EXPECT_EQ(got.error, sent.error);
        EXPECT_EQ(got.body, sent.body);
    }
}

TEST(FetchProtocol, EveryTruncationOfARequestIsRefused) {
    const std::string whole = EncodeRequest(SampleRequest());
    // Every prefix, from the empty string to one byte short, must fail; n never reaches
    // whole.size(), so the complete frame is left out.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        FetchRequest got;
        EXPECT_FALSE(DecodeRequest(whole.substr(0, n), got)) << n;
    }
}

TEST(FetchProtocol, EveryTruncationOfAnAnswerIsRefused) {
    const std::string whole = EncodeAnswer({true, "", "body bytes"});
    for (std::size_t n = 0; n < whole.size(); ++n) {
        FetchAnswer got;
        EXPECT_FALSE(DecodeAnswer(whole.substr(0, n), 1024, got)) << n;
    }
}

TEST(FetchProtocol, MalformedRequestsAreRefused) {
    const std::string good = EncodeRequest(SampleRequest());
    FetchRequest tooLongUrl = SampleRequest();
    tooLongUrl.url.assign(kMaxTextField + 1, 'u');
    FetchRequest hugeBody = SampleRequest();
    hugeBody.maxBodySize = kMaxBodyLimit + 1;
    FetchRequest negative = SampleRequest();
    negative.retries = -1;
    FetchRequest manyRetries = SampleRequest();
    manyRetries.retries = kMaxRetries + 1;
    std::string wrongTag = good;
    // Seven characters replace seven, so the length prefix stays right and only the tag's content
    // is wrong.
    wrongTag.replace(good.find("fetch/1"), 7, "fetch/2");
    // A '0' in front of the first length keeps the digits parsable, but a leading zero must be
    // refused.
    const std::string leadingZero = "0" + good;
    std::string missingComma = good;
    // The first comma ends the tag field; with ';' in its place the field has no terminator.
    missingComma[good.find(',')] = ';';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "hello, world"},
        {"trailing bytes", good + "0:,"},
        {"wrong tag", wrongTag},
        {"length with a leading zero", leadingZero},
        {"missing comma", missingComma},
        {"length beyond the bytes", "99999:lumodeskly-fetch/1,"},
        {"length of 25 digits", "1234567890123456789012345:x,"},
        {"no length", ":x,"},
        {"field over its bound", EncodeRequest(tooLongUrl)},
        {"body bound beyond its limit", EncodeRequest(hugeBody)},
        {"negative number", EncodeRequest(negative)},
        {"too many retries", EncodeRequest(manyRetries)},
        {"longer than any request", good + std::string(kMaxRequestSize, 'x')},
    };
    for (const auto& c : cases) {
        FetchRequest got;
        // The sentinel shows that a refused decode leaves the output untouched instead of half
        // filled.
        got.url = "untouched";
        EXPECT_FALSE(DecodeRequest(c.bytes, got)) << c.what;
        EXPECT_EQ(got.url, "untouched") << c.what;
    }
}

TEST(FetchProtocol, MalformedAnswersAreRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x7f"
                    "ELF"},
        {"wrong tag", "20:lumodeskly-fetched/2,1:1,0:,2:ok,"},
        {"flag other than 0 or 1", AnswerFrame("2", "", "x")},
        {"success with an error text", AnswerFrame("1", "why", "x")},
        {"failure without a reason", AnswerFrame("0", "", "")},
        {"failure with a body", AnswerFrame("0", "why", "x")},
        {"error text over its bound", AnswerFrame("0", std::string(kMaxErrorText + 1, 'e'), "")},
        {"body over the bound", AnswerFrame("1", "", std::string(1025, 'b'))},
        {"trailing bytes", AnswerFrame("1", "", "x") + "x"},
        {"two answers", AnswerFrame("1", "", "x") + AnswerFrame("1", "", "y")},
    };
    for (const auto& c : cases) {
        FetchAnswer got;
        got.body = "untouched";
        EXPECT_FALSE(DecodeAnswer(c.bytes, 1024, got)) << c.what;
        EXPECT_EQ(got.body, "untouched") << c.what;
    }
    FetchAnswer exact;
    // The body bound is inclusive: 1024 bytes pass at a bound of 1024, while 1025 were refused
    // above.
    EXPECT_TRUE(DecodeAnswer(AnswerFrame("1", "", std::string(1024, 'b')), 1024, exact));
}

TEST(FetchProtocol, ErrorTextIsCutToItsBoundWhenWritten) {
    FetchAnswer got;
    // The encoder cuts the error text to kMaxErrorText, so the decode succeeds; a body bound of 0
    // is enough for an empty body.
    ASSERT_TRUE(DecodeAnswer(EncodeAnswer({false, std::string(3 * kMaxErrorText, 'e'), ""}), 0, got));
    EXPECT_EQ(got.error.size(), kMaxErrorText);
}

TEST(FetchProtocol, TextsNameTheirBounds) {
    // 4u << 20 = 4194304 bytes is shown as 4096 KB, and 120000 ms as 120 seconds.
    EXPECT_EQ(TooLargeText(4u << 20), "The server's answer is larger than 4096 KB and was not accepted.");
    EXPECT_EQ(DeadlineText(120000), "The server did not complete its answer within 120 seconds.");
}

}  // namespace
