/*
 * Checks the news ticker end to end. ParseTickerText turns the ";;"/";;;" feed text into an
 * F1_TICKER_DATA tree of ENTRY elements. IsDownloadDue compares the stored last-update time with
 * the interval setting. CTickerFeed downloads from a local test server, writes a scrambled cache
 * and queues TickerChange records on its board. The tests then replay those records onto
 * FakeTicker through ApplyTickerChanges. Every fixture fixes the local clock, deletes the cache
 * and resets the last update to never, so each test starts with the feed due and nothing cached.
 */
#include "app/AppTitle.h"
#include "app/Settings.h"
#include "online/ContentServer.h"
#include "online/HttpDownloader.h"
#include "online/TickerFeed.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "tests/online/RecordingBoard.h"
#include "tests/online/TestHttpServer.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>

using online::TickerChange;

namespace {

// One parsed ticker entry reduced to the two attributes the tests compare; the defaulted equality
// lets EXPECT_EQ compare whole vectors of them.
struct Headline {
    std::string shortMsg;
    std::string url;
    bool operator==(const Headline&) const = default;
};

// Flattens a parsed ticker tree into headlines in child order. It also checks, for every child,
// that it is an ENTRY whose teaser attribute is empty. A tree with no children gives an empty
// vector, which is how the refusal cases below express "nothing parsed".
std::vector<Headline> Headlines(const organiser::XML2_Element& root) {
    std::vector<Headline> out;
    for (int i = 0; i < root.childCount(); ++i) {
        const auto* e = root.childAt(i);
        EXPECT_EQ(e->Name(), "ENTRY");
        EXPECT_EQ(*e->getAttribute("teaser"), "");
        out.push_back({std::string(*e->getAttribute("shortMsg")), std::string(*e->getAttribute("URL"))});
    }
    return out;
}

class TickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes local now, so the entry "time" attribute and the stored last-update text below are
        // predictable.
        testenv::SetLocalNow(2026, 3, 14, 9, 5, 7);
        // Without this, a cache left by an earlier test would feed the cache-fallback paths.
        std::remove(online::TickerCachePath().c_str());
        // Marking the last update as never makes the first UpdateTicker of a test always download.
        settings::Write(settings::kTickerLastUpdate, settings::kNever);
        // The interval is in minutes; 1440 means the feed is due once a day (see
        // DownloadDueAfterTheInterval).
        settings::Write(settings::kTickerUpdateInterval, 1440);
    }
    void TearDown() override { platform::Clock::Reset(); }
};

TEST_F(TickerTest, WorkedExampleGivesTwoEntries) {
    auto root =
        online::ParseTickerText("Board wins design award;;/news/one.html;;;\r\nNew year party;;/news/two.html;;;\r\n");
    // The root carries this fixed name whatever the text holds; the empty-text case below still
    // yields such a root with no children.
    EXPECT_EQ(root->Name(), "F1_TICKER_DATA");
    EXPECT_EQ(Headlines(*root), (std::vector<Headline>{{"Board wins design award", "/news/one.html"},
                                                       {"New year party", "/news/two.html"}}));
    // Entries are stamped with the local now as day.month.year hours:minutes:seconds, unlike the
    // month/day/year form the last-update setting uses.
    EXPECT_EQ(*root->childAt(0)->getAttribute("time"), "14.03.2026 09:05:07");
}

TEST_F(TickerTest, RecordRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Headline> expected;
    } cases[] = {
        {"short record skipped, parse goes on",
         "A;;B;;;Long enough headline here;;/x;;;",
         {{"Long enough headline here", "/x"}}},
        {"HTML ends the parse, earlier entries kept",
         "First headline is fine;;/a;;;<HTML><BODY>Server error</BODY>;;;Third headline here!;;/c",
         {{"First headline is fine", "/a"}}},
        {"error page before the first separator", "<HTML><BODY>Internal server error</BODY></HTML>", {}},
        {"lower-case error page", "<!DOCTYPE html>\n<html lang=\"en\"><body>502 Bad Gateway</body></html>", {}},
        {"a headline about HTML5 stays", "New <html5> parser released;;/h", {{"New <html5> parser released", "/h"}}},
        {"ampersands doubled, links included",
         "Fish & Chips for everyone;;/f?a=1&b=2",
         {{"Fish && Chips for everyone", "/f?a=1&&b=2"}}},
        {"no separator: one record to the end",
         "Only one record without separator;;/only",
         {{"Only one record without separator", "/only"}}},
        {"nbsp becomes a blank", "A&nbsp;headline long enough;;/n", {{"A headline long enough", "/n"}}},
        {"line feeds after separators",
         "Headline number one here;;\n/one;;;\nHeadline number two here;;/two",
         {{"Headline number one here", "/one"}, {"Headline number two here", "/two"}}},
        {"record without link", "Headline without any link", {{"Headline without any link", ""}}},
        {"empty record ends the parse", "abc;;;;;;Real headline 123456789;;/r", {}},
        {"empty text", "", {}},
    };
    // Each case is parsed on its own; the streamed name says which one failed.
    for (const auto& c : cases) EXPECT_EQ(Headlines(*online::ParseTickerText(c.text)), c.expected) << c.name;
}

TEST(ScrambleBytes, TwiceGivesTheBytesBack) {
    std::string original;
    for (int i = 0; i < 256; ++i) original += static_cast<char>(i);
    std::string buffer = original;
    online::ScrambleBytes(buffer.data(), buffer.size());
    // A full 0..255 byte run must change, so the scramble is not the identity.
    EXPECT_NE(buffer, original);
    // Position plays no part: equal bytes scramble alike.
    std::string twoA = "AA";
    online::ScrambleBytes(twoA.data(), twoA.size());
    // Both bytes of "AA" come out equal after scrambling, so the output depends only on each
    // byte's value and not on where it sits.
    EXPECT_EQ(twoA[0], twoA[1]);
    online::ScrambleBytes(buffer.data(), buffer.size());
    // A second pass restores every byte: the same call both writes and reads the cache (see the
    // cache checks below).
    EXPECT_EQ(buffer, original);
}

TEST_F(TickerTest, DownloadDueAfterTheInterval) {
    const auto now = platform::COleDateTime::GetCurrentTime();
    struct Case {
        double minutesAgo;
        int interval;
        bool due;
    } cases[] = {{1439, 1440, false}, {1440, 1440, true}, {5000, 1440, true},
                 {0, 0, true},        {-10, 0, false},  // a time stamp in the future
                 {100000, -1, false}};                  // a negative interval is a very large one
    for (const auto& c : cases) {
        // COleDateTime differences are in days, so minutes are divided by 1440: 1439 minutes back
        // with interval 1440 is just short and not due, while exactly 1440 is due, so the bound is
        // inclusive.
        settings::Write(settings::kTickerLastUpdate, settings::TimeStampText(now - c.minutesAgo / 1440.0));
        settings::Write(settings::kTickerUpdateInterval, c.interval);
        // The streamed values name the failing row.
        EXPECT_EQ(online::CTickerFeed::IsDownloadDue(), c.due) << c.minutesAgo << " " << c.interval;
    }
}

// A strip with the ticker's operations.
struct FakeTicker {
    // Mirrors the two modes the tests observe: headlines scrolling, or a single message shown.
    enum Mode { Scrolling = 1, Message = 3 };
    std::vector<Headline> entries;
    std::string message;
    Mode mode = Scrolling;
    void ClearEntries() { entries.clear(); }
    // The second and fourth arguments are ignored; only headline and link are compared.
    void AddEntry(const std::string& h, const std::string&, const std::string& link, const std::string&) {
        entries.push_back({h, link});
    }
    // Showing a message also switches the mode, as the real strip is expected to do; SetMode back
    // to Scrolling is what a successful update must produce.
    void SetMessage(const std::string& text) {
        message = text;
        mode = Message;
    }
    void SetMode(Mode m) { mode = m; }
};

class TickerDownloadTest : public TickerTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the clock, the cache and the settings are reset before the
        // server address is written.
        TickerTest::SetUp();
        // The test server demands basic authentication from the loopback address, so the
        // downloader must send the configured credentials; a 404 or refusal test would otherwise
        // fail for the wrong reason.
        server.RequireBasicAuth("127.0.0.1", "Tq8vLm2RzWc_kN4e");
        // The handler runs on the server's own threads, hence the lock around the shared feed text
        // that Serve replaces.
        server.Server().Get("/Deskly/Ticker.txt", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(feedMutex);
            res.set_content(feed, "text/plain");
        });
        server.Start();
        // Points the content-server setting at the ephemeral port, so the feed URL resolves to the
        // handler above.
        settings::Write(settings::kContentServer, "http://127.0.0.1:" + std::to_string(server.Port()) + "/");
        // Applies the downloader settings after the content server setting is written.
        online::ConfigureDownloader(downloader);
    }

    // Runs the changes waiting so far through a fake strip.
    void Apply() {
        // Each clear-later request is only counted. A count of 1 shows that a failure message was
        // scheduled to disappear, and 0 shows it was not.
        online::ApplyTickerChanges(feedUnderTest.TakeChanges(), ticker, [this] { ++clearLaters; });
    }

    // The contacting message, then what the transfer's end brings.
    bool Update() {
        // The board counts changes cumulatively, so the wait target is relative to the count
        // before this update.
        const int before = board.TickerChanges();
        feedUnderTest.UpdateTicker();
        // Two changes: the contacting message queued at once, then whatever the transfer's end
        // brings. False means the second never arrived in time.
        return board.WaitTickerChanged(before + 2);
    }

    // A refused answer: without a cache the strip says why for a while, with one the cached
    // headlines stay; neither the cache nor the time is replaced.
    void ExpectRefused(const std::string& body, const std::string& message, const std::string& name) {
        // The cache path is rebuilt here so its presence and bytes can be checked directly.
        const std::string cachePath = platform::TempFolder() + "LumoDeskly_ticker.txt";
        Serve(body);
        // The first half needs no cache, even when an earlier case of the same test left one.
        std::remove(cachePath.c_str());
        // A fresh strip and counter per call keep earlier cases from satisfying the checks.
        ticker = FakeTicker{};
        clearLaters = 0;
        ASSERT_TRUE(Update()) << name;
        Apply();
        EXPECT_EQ(ticker.message, message) << name;
        // Exactly one clear-later: the error shows for a while and is not left on the strip for
        // good.
        EXPECT_EQ(clearLaters, 1) << name;
        EXPECT_TRUE(ticker.entries.empty()) << name;
        EXPECT_FALSE(platform::FileExists(cachePath)) << name;
        // A refused answer must not count as an update; otherwise the next start would skip the
        // download.
        EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), settings::kNever) << name;

        feedUnderTest.SetFeed("Cached headline number one;;/c1", false);
        Apply();
        // Remembered so it can be shown unchanged after the refused download.
        const std::string cached = testenv::ReadFile(cachePath);
        ASSERT_TRUE(Update()) << name;
        Apply();
        // With a cache, the refused answer yields the cached headlines instead of the error
        // message.
        EXPECT_EQ(ticker.entries, (std::vector<Headline>{{"Cached headline number one", "/c1"}})) << name;
        EXPECT_EQ(testenv::ReadFile(cachePath), cached) << name;
        EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), settings::kNever) << name;
    }

    // What the server answers: set by the test, read by the server's threads.
    void Serve(const std::string& body) {
        std::lock_guard lock(feedMutex);
        feed = body;
    }
    std::mutex feedMutex;
    // The default answer: two CRLF-ended records, the second with an ampersand that parsing
    // doubles.
    std::string feed =
        "Board wins design award;;http://example.org/one;;;\r\nFish & chips on friday;;http://example.org/two;;;\r\n";
    testhttp::TestHttpServer server;
    testhttp::RecordingBoard board;
    online::HttpDownloader downloader{app::kAgentText};
    // Built from downloader and board, which are declared above it and so are constructed before
    // it.
    online::CTickerFeed feedUnderTest{downloader, board};
    FakeTicker ticker;
    int clearLaters = 0;
};

TEST_F(TickerDownloadTest, DueDownloadFillsTheTickerAndTheCache) {
    // A stale entry proves the update clears the strip before adding the new headlines.
    ticker.entries = {{"old", "old"}};
    feedUnderTest.UpdateTicker();
    // The board starts at zero changes here, so 2 is the contacting message plus the result.
    ASSERT_TRUE(board.WaitTickerChanged(2));
    auto changes = feedUnderTest.TakeChanges();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().kind, TickerChange::SetMessage);
    // The first queued change is always the contacting message, before any network result.
    EXPECT_EQ(changes.front().headline, "Ticker kontaktiert Server zum News-Update...");
    online::ApplyTickerChanges(changes, ticker, [this] { ++clearLaters; });
    EXPECT_EQ(ticker.entries, (std::vector<Headline>{{"Board wins design award", "http://example.org/one"},
                                                     {"Fish && chips on friday", "http://example.org/two"}}));
    EXPECT_EQ(ticker.mode, FakeTicker::Scrolling);
    EXPECT_EQ(ticker.message, "");
    // A successful download stores local now in month/day/year form as the last update.
    EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), "03/14/2026 09:05:07");
    // One request only; the contacting message does not trigger a second fetch.
    EXPECT_EQ(server.CountServed("/Deskly/Ticker.txt"), 1);

    std::string cached = testenv::ReadFile(platform::TempFolder() + "LumoDeskly_ticker.txt");
    // The cache never holds the plain feed bytes; one ScrambleBytes pass turns it back into
    // exactly what was served.
    EXPECT_NE(cached, feed);
    online::ScrambleBytes(cached.data(), cached.size());
    EXPECT_EQ(cached, feed);
}

TEST_F(TickerDownloadTest, NotDueUsesTheCacheWithoutDownloading) {
    // 65 minutes before the fixed now against a 1440-minute interval, so IsDownloadDue is false.
    settings::Write(settings::kTickerLastUpdate, "03/14/2026 08:00:00");
    feedUnderTest.SetFeed(feed, false);  // writes the cache
    Apply();
    ticker = FakeTicker{};
    // A leftover message must give way to the cached headlines, which is why the mode is checked
    // below.
    ticker.SetMessage("stale");
    feedUnderTest.UpdateTicker();
    Apply();
    EXPECT_EQ(ticker.entries.size(), 2u);
    EXPECT_EQ(ticker.mode, FakeTicker::Scrolling);
    // Zero requests: a feed that is not due is served only from the cache.
    EXPECT_EQ(server.CountServed("/Deskly/Ticker.txt"), 0);
}

TEST_F(TickerDownloadTest, FailureWithoutCacheShowsTheErrorForAWhile) {
    // The wrong path makes the server answer 404, whose text reaches the strip unchanged.
    settings::Write(settings::kContentServer, "http://127.0.0.1:" + std::to_string(server.Port()) + "/elsewhere");
    feedUnderTest.UpdateTicker();
    ASSERT_TRUE(board.WaitTickerChanged(2));
    Apply();
    // The exact error text from the failed query is what the user sees.
    EXPECT_EQ(ticker.message, "HttpQueryInfo returned [404]");
    EXPECT_EQ(ticker.mode, FakeTicker::Message);
    EXPECT_EQ(clearLaters, 1);
    EXPECT_TRUE(ticker.entries.empty());
    EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), settings::kNever);
}

TEST_F(TickerDownloadTest, FailureWithCacheShowsTheCachedHeadlines) {
    feedUnderTest.SetFeed("Cached headline number one;;/c1", false);
    Apply();
    settings::Write(settings::kContentServer, "http://127.0.0.1:" + std::to_string(server.Port()) + "/elsewhere");
    settings::Write(settings::kTickerLastUpdate, settings::kNever);
    feedUnderTest.UpdateTicker();
    // Three changes: the earlier SetFeed counted one, then the contacting message and the
    // failure's result.
    ASSERT_TRUE(board.WaitTickerChanged(3));
    Apply();
    EXPECT_EQ(ticker.entries, (std::vector<Headline>{{"Cached headline number one", "/c1"}}));
    EXPECT_EQ(ticker.mode, FakeTicker::Scrolling);
    // No clear-later here: cached headlines replace the error and stay.
    EXPECT_EQ(clearLaters, 0);
}

// What is not the feed, or more than a feed can be, never replaces the cache or the time.
TEST_F(TickerDownloadTest, OversizedBodyOrPageWithoutRecordsKeepsTheCache) {
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"over the bound", std::string(online::HttpDownloader::kDefaultMaxBodySize + 1, 'x'),
         "The server's answer is larger than 4096 KB and was not accepted."},
        {"lower-case HTML",
         "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head><body>nginx</body></html>",
         "The server's answer holds no news."},
        {"upper-case HTML",
         "<HTML><HEAD><TITLE>Error</TITLE></HEAD><BODY><P>The proxy could not reach the server.</P></BODY></HTML>",
         "The server's answer holds no news."},
    };
    // Every case goes through both halves of ExpectRefused: first without a cache, then with one.
    for (const auto& c : cases) ExpectRefused(c.body, c.message, c.name);
}

// Bytes that are not text in the feed's encoding, or fields no person writes, are a failed
// update: the cache and the time stay, and without a cache the strip says why.
TEST_F(TickerDownloadTest, OnlyTextReplacesTheCache) {
    // 3 MB of pseudo-random bytes without a zero byte behind a JPEG header.
    std::string noise = "\xFF\xD8\xFF\xE0";
    // A fixed seed makes the noise the same on every run.
    std::uint32_t state = 12345;
    while (noise.size() < 3 * 1024 * 1024) {
        state = state * 214013u + 2531011u;
        // x % 255 lies in 0..254, so adding 1 gives 1..255, a byte that is never zero.
        noise += static_cast<char>(1 + (state >> 16) % 255);
    }
    // A valid first record shows that one bad record refuses the whole answer, not just that
    // record.
    const std::string good = "Board wins design award;;/one;;;\r\n";
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"random bytes behind a JPEG header", noise},
        {"escape sequence after a good record", good + "Escape \x1B[31m red headline;;/two;;;\r\n"},
        {"bell in a link", good + "A second headline to read;;/tw\x07o;;;\r\n"},
        {"DEL", good + "A second headline to read\x7F;;/two;;;\r\n"},
        {"byte Windows-1252 leaves undefined", good + "A headline with a \x81 stray byte;;/two;;;\r\n"},
        {"C1 control written as UTF-8", good + "A headline with \xC2\x85 next line;;/two;;;\r\n"},
        {"runaway headline", good + std::string(1025, 'h') + ";;/two;;;\r\n"},
        {"runaway link", good + "A second headline to read;;/" + std::string(2048, 'l') + ";;;\r\n"},
    };
    // All of these share one message, distinct from the "holds no news" text used for HTML pages.
    for (const auto& c : cases) ExpectRefused(c.body, "The server's answer is not a news text.", c.name);
}

// Awkward but real text passes: UTF-8, Windows-1252 bytes, tabs, and fields at their bound.
TEST_F(TickerDownloadTest, AwkwardTextIsStillNews) {
    // Exactly at the headline bound; one more character is refused in OnlyTextReplacesTheCache.
    const std::string longest(1024, 'h');
    const std::string longestLink = "/" + std::string(2047, 'l');
    // One UTF-8 record and one in single-byte Windows-1252, with a tab, then a record at both
    // bounds. Lines end in CRLF and also in a bare LF.
    Serve("Gr\xC3\xBC\xC3\x9F"
          "e aus K\xC3\xB6ln \xE2\x80\x94 \xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x82\xAC \xF0\x9F\x98\x80;;/u;;;\r\n"
          "Gr\xFC\xDF"
          "e \x80 \x93quoted\x94\tand tabbed;;/w;;;\n" +
          longest + ";;" + longestLink + ";;;\r\n");
    feedUnderTest.UpdateTicker();
    ASSERT_TRUE(board.WaitTickerChanged(2));
    Apply();
    ASSERT_EQ(ticker.entries.size(), 3u);
    EXPECT_EQ(ticker.entries[0].url, "/u");
    EXPECT_EQ(ticker.entries[1].url, "/w");
    // The boundary record comes through whole, with neither field cut.
    EXPECT_EQ(ticker.entries[2], (Headline{longest, longestLink}));
    EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), "03/14/2026 09:05:07");
    std::string cached = testenv::ReadFile(platform::TempFolder() + "LumoDeskly_ticker.txt");
    online::ScrambleBytes(cached.data(), cached.size());
    // feed was replaced by Serve, so the unscrambled cache must equal the served body.
    EXPECT_EQ(cached, feed);
}

// A cache that an older version filled with noise shows nothing.
TEST_F(TickerDownloadTest, CacheThatIsNotTextShowsNothing) {
    std::string noise = "Binary headline with escape \x1B and more;;/x;;;";
    // Scrambled so it looks like any cache file; the escape byte inside makes it fail the text
    // check.
    online::ScrambleBytes(noise.data(), noise.size());
    testenv::WriteFile(platform::TempFolder() + "LumoDeskly_ticker.txt", noise);
    // The load reports true even though the content is rejected; only an empty strip shows the
    // rejection.
    EXPECT_TRUE(feedUnderTest.LoadCachedFeed());
    Apply();
    EXPECT_TRUE(ticker.entries.empty());
}

TEST_F(TickerDownloadTest, CacheIsReadWithinTheBoundAndStaleTemporaryFilesGo) {
    const std::string cachePath = platform::TempFolder() + "LumoDeskly_ticker.txt";
    // One byte over the download bound: the cache read keeps to the same limit.
    std::string huge(online::HttpDownloader::kDefaultMaxBodySize + 1, 'h');
    online::ScrambleBytes(huge.data(), huge.size());
    testenv::WriteFile(cachePath, huge);
    // A temporary file next to the cache, with a ".tmp-" suffix, is removed by the cache load.
    testenv::WriteFile(cachePath + ".tmp-Qx7Yz2", "left by a killed save");
    settings::Write(settings::kTickerLastUpdate, "03/14/2026 08:00:00");
    EXPECT_TRUE(feedUnderTest.LoadCachedFeed());
    Apply();
    EXPECT_TRUE(ticker.entries.empty());
    EXPECT_FALSE(platform::FileExists(cachePath + ".tmp-Qx7Yz2"));
}

TEST_F(TickerDownloadTest, BoardGoneOrOtherUrlChangesNothing) {
    // The board reports itself gone, so the result of the transfer must not be queued.
    board.exists = false;
    feedUnderTest.UpdateTicker();
    // Shutdown is called before Apply so that any late callback would already have acted before
    // the checks.
    downloader.Shutdown();  // waits for the transfer and its callback
    Apply();
    EXPECT_TRUE(ticker.entries.empty());
    // Only the contacting message, queued before the transfer began, reaches the strip.
    EXPECT_EQ(ticker.message, "Ticker kontaktiert Server zum News-Update...");
    EXPECT_EQ(settings::Read(settings::kTickerLastUpdate), settings::kNever);
    // A completion for a URL other than the feed's is ignored entirely.
    online::CTickerFeed::OnDownloadDone("http://127.0.0.1:1/other", false, &feedUnderTest);
    EXPECT_TRUE(feedUnderTest.TakeChanges().empty());
}

}  // namespace
