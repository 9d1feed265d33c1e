/*
 * Drives HttpDownloader against the in-process TestHttpServer, which demands the same Basic
 * credentials that SetUp gives the downloader. Each transfer is started with StartDownload and
 * reported once through a DownloadRecorder callback. The body or error text is then collected with
 * GetResult under the same URL. The tests cover the trailing zero byte after each body, HTTP and
 * connection failures, refused URLs, reuse of a job per URL, strictly sequential transfers, the
 * low-speed, body-size and deadline limits, and cancellation by destruction or Shutdown.
 */
#include "app/AppTitle.h"
#include "online/HttpDownloader.h"
#include "online/fetch/FetchProtocol.h"
#include "tests/online/DownloadRecorder.h"
#include "tests/online/TestHttpServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>

using online::HttpDownloader;
using testhttp::DownloadRecorder;
using testhttp::TestHttpServer;

namespace {

constexpr const char* kUser = "127.0.0.1";
constexpr const char* kPassword = "Tq8vLm2RzWc_kN4e";

// A loopback port that nothing listens on.
int ClosedPort() {
    // Binding port 0 (sin_port stays zero from the value-initialised address) lets the kernel
    // choose a free port; getsockname reads it back and close releases it, so a connect soon
    // afterwards finds no listener.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpDownloaderTest : public ::testing::Test {
protected:
    // The server and the downloader get the same user and password, so every request passes
    // authentication unless a test changes the password afterwards.
    void SetUp() override {
        server.RequireBasicAuth(kUser, kPassword);
        downloader.SetUserName(kUser);
        downloader.SetPassword(kPassword);
    }

    // Runs one transfer to its callback and collects the result.
    bool Fetch(const std::string& url, std::string& result) {
        DownloadRecorder recorder;
        EXPECT_TRUE(downloader.StartDownload(url, &DownloadRecorder::Callback, &recorder));
        EXPECT_TRUE(recorder.WaitFor(1));
        auto calls = recorder.Calls();
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.at(0).url, url);
        EXPECT_TRUE(downloader.GetResult(url, result));
        return !calls.at(0).failed;
    }

    TestHttpServer server;
    HttpDownloader downloader{app::kAgentText};
};

TEST_F(HttpDownloaderTest, BodyIsFollowedByOneZeroByte) {
    for (int size : {0, 1, 511, 1000, 5000}) {
        server.Server().Get("/size" + std::to_string(size), [size](const httplib::Request&, httplib::Response& res) {
            std::string body;
            // Letters cycle a..z so the last-byte check catches truncation: for 5000 bytes the
            // last index is 4999, 4999 % 26 = 7, giving 'h'.
            for (int i = 0; i < size; ++i) body += static_cast<char>('a' + i % 26);
            res.set_content(body, "text/plain");
        });
    }
    server.Start();
    for (int size : {0, 1, 511, 1000, 5000}) {
        std::string result;
        ASSERT_TRUE(Fetch(server.Url("/size" + std::to_string(size)), result)) << result;
        // The collected result is the body plus one terminating zero byte, so 5000 bytes come back
        // as 5001 and an empty body as a single '\0'.
        ASSERT_EQ(result.size(), static_cast<size_t>(size) + 1) << size;
        EXPECT_EQ(result.back(), '\0');
        if (size > 0) {
            EXPECT_EQ(result[size - 1], static_cast<char>('a' + (size - 1) % 26));
        }
    }
}

TEST_F(HttpDownloaderTest, StatusOtherThan200FailsWithItsCode) {
    server.Server().Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
        res.status = 418;
        res.set_content("short and stout", "text/plain");
    });
    server.Start();
    std::string result;
    // No handler is registered for this path, so after authentication passes the server answers
    // 404.
    EXPECT_FALSE(Fetch(server.Url("/Deskly/missing.xml"), result));
    EXPECT_EQ(result, "HttpQueryInfo returned [404]");
    EXPECT_EQ(downloader.GetLastErrorText(), "HttpQueryInfo returned [404]");
    EXPECT_FALSE(Fetch(server.Url("/teapot"), result));
    EXPECT_EQ(result, "HttpQueryInfo returned [418]");
    // The first collected failure stays the downloader's last error text.
    EXPECT_EQ(downloader.GetLastErrorText(), "HttpQueryInfo returned [404]");
}

TEST_F(HttpDownloaderTest, RequestCarriesAgentAcceptAndAuthentication) {
    server.Server().Get("/x",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    std::string result;
    ASSERT_TRUE(Fetch(server.Url("/x"), result)) << result;
    auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const auto& last = requests.back();
    EXPECT_EQ(last.headers.at("User-Agent"), "User-Agent: Nerovia/1.0 (https://www.nerovia.example)");
    EXPECT_EQ(last.headers.at("Accept"), "text/*, image/*");
    // The expected value is built by the same BasicAuthorization the server checks against, and
    // CountServed of 1 shows that exactly one request passed that check.
    EXPECT_EQ(last.headers.at("Authorization"), testhttp::BasicAuthorization(kUser, kPassword));
    EXPECT_EQ(server.CountServed("/x"), 1);
}

TEST_F(HttpDownloaderTest, WrongPasswordGivesAReadableError) {
    server.Server().Get("/x",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    downloader.SetPassword("not-the-credential");
    std::string result;
    EXPECT_FALSE(Fetch(server.Url("/x"), result));
    EXPECT_EQ(result, "HttpQueryInfo returned [401]");
    // The pre-routing handler answers 401 before the route handler runs, so nothing counts as
    // served.
    EXPECT_EQ(server.CountServed("/x"), 0);
}

TEST_F(HttpDownloaderTest, RefusedConnectionGivesAReadableError) {
    // Two retries 10 ms apart keep the refused-connection test short.
    downloader.SetConnectRetries(2, std::chrono::milliseconds(10));
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/Deskly/Ticker.txt";
    std::string result;
    EXPECT_FALSE(Fetch(url, result));
    // The error must name the host, stay on one line and leave the password out.
    EXPECT_NE(result.find("127.0.0.1"), std::string::npos) << result;
    EXPECT_EQ(result.find('\n'), std::string::npos);
    EXPECT_EQ(result.find(kPassword), std::string::npos);
}

TEST_F(HttpDownloaderTest, UnusableUrlsFailWithoutARequest) {
    server.Start();
    // A 300-character path is refused with the downloader's own text, not a message from libcurl.
    const std::string tooLong = server.Url("/" + std::string(300, 'a'));
    for (const std::string& url : {std::string("file:///etc/passwd"), server.Url("/x").replace(0, 4, "ftp"), tooLong}) {
        std::string result;
        EXPECT_FALSE(Fetch(url, result)) << url;
        if (url == tooLong)
            EXPECT_EQ(result, "The URL is too long.");
        else  // libcurl's own words, which name the refused scheme
            EXPECT_NE(result.find(url.substr(0, url.find(':'))), std::string::npos) << result;
    }
    // None of the three URLs may reach the server, not even the ftp one on the server's own port.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpDownloaderTest, SameUrlTwiceReusesItsJob) {
    std::atomic<int> n{0};
    server.Server().Get("/count", [&n](const httplib::Request&, httplib::Response& res) {
        // The first request gets "first" and every later one "second", so the second Fetch shows
        // the job really fetched again.
        res.set_content(++n == 1 ? "first" : "second", "text/plain");
    });
    server.Start();
    std::string result;
    ASSERT_TRUE(Fetch(server.Url("/count"), result));
    // The length 6 includes the trailing '\0' that every collected result carries.
    EXPECT_EQ(result, std::string("first", 6));
    ASSERT_TRUE(Fetch(server.Url("/count"), result));
    EXPECT_EQ(result, std::string("second", 7));
    // Fetching one URL twice leaves a single job, and GetResult for a URL never started returns
    // false.
    EXPECT_EQ(downloader.JobCount(), 1u);
    std::string never;
    EXPECT_FALSE(downloader.GetResult(server.Url("/never"), never));
}

TEST_F(HttpDownloaderTest, TransfersRunOneAfterTheOther) {
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    auto handler = [&](const httplib::Request& req, httplib::Response& res) {
        // `running` counts handlers active at once; the 100 ms sleep leaves time for any overlap
        // to show.
        if (++running > 1) overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --running;
        res.set_content(req.path, "text/plain");
    };
    server.Server().Get("/a", handler);
    server.Server().Get("/b", handler);
    server.Server().Get("/c", handler);
    server.Start();
    DownloadRecorder recorder;
    for (const char* path : {"/a", "/b", "/c"})
        ASSERT_TRUE(downloader.StartDownload(server.Url(path), &DownloadRecorder::Callback, &recorder));
    ASSERT_TRUE(recorder.WaitFor(3));
    auto calls = recorder.Calls();
    // Callbacks arrive in the order the downloads were started.
    EXPECT_EQ(calls[0].url, server.Url("/a"));
    EXPECT_EQ(calls[1].url, server.Url("/b"));
    EXPECT_EQ(calls[2].url, server.Url("/c"));
    EXPECT_FALSE(overlapped);
    for (const char* path : {"/a", "/b", "/c"}) {
        std::string result;
        ASSERT_TRUE(downloader.GetResult(server.Url(path), result));
        // EXPECT_STREQ stops at the trailing '\0', so each body must equal its own path.
        EXPECT_STREQ(result.c_str(), path);
    }
}

TEST_F(HttpDownloaderTest, StalledServerHitsTheLowSpeedLimit) {
    std::atomic<bool> release{false};
    server.Server().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            sink.write("x", 1);
            // After one byte the answer falls silent for up to 60 × 50 ms = 3 s unless released;
            // the 1-second timeout given below has to end the transfer first.
            for (int i = 0; i < 60 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sink.done();
            return true;
        });
    });
    server.Start();
    downloader.SetTimeouts(std::chrono::seconds(5), std::chrono::seconds(1));
    std::string result;
    EXPECT_FALSE(Fetch(server.Url("/stall"), result));
    // Releasing the handler lets it finish, so the server can stop at the end of the test.
    release = true;
    EXPECT_FALSE(result.empty());
    // rfind(..., 0) tests for a prefix: a 200 status already arrived, so the error must not be a
    // status-code text.
    EXPECT_EQ(result.rfind("HttpQueryInfo", 0), std::string::npos) << result;
}

// A body beyond the bound fails with a clear message, whether its length is declared or not.
TEST_F(HttpDownloaderTest, BodyOverTheBoundFailsWithItsMessage) {
    // The expected text below gives this bound as 4096 KB.
    const std::size_t limit = HttpDownloader::kDefaultMaxBodySize;
    server.Server().Get("/declared", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(limit + 1, 'a'), "text/plain");
    });
    server.Server().Get("/exact", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(limit, 'b'), "text/plain");
    });
    server.Server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
            // Without a declared length: 64 KB pieces, well past the bound unless stopped.
            if (offset > 4 * limit) {
                sink.done();
                return true;
            }
            std::string piece(65536, 'c');
            return sink.write(piece.data(), piece.size());
        });
    });
    server.Start();
    for (const char* path : {"/declared", "/chunked"}) {
        std::string result;
        EXPECT_FALSE(Fetch(server.Url(path), result)) << path;
        EXPECT_EQ(result, "The server's answer is larger than 4096 KB and was not accepted.") << path;
    }
    std::string result;
    ASSERT_TRUE(Fetch(server.Url("/exact"), result)) << result;
    // A body of exactly the bound is accepted and comes back with its trailing zero byte.
    EXPECT_EQ(result.size(), limit + 1);
}

// One byte a second passes the low-speed limit; the overall deadline still ends the transfer.
TEST_F(HttpDownloaderTest, TricklingServerFailsAtTheDeadline) {
    std::atomic<bool> stop{false};
    server.Server().Get("/trickle", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            // One byte every 100 ms keeps the rate above the low-speed limit for up to 60 s; only
            // the 2-second deadline set below can end it.
            for (int i = 0; i < 600 && !stop; ++i) {
                if (!sink.write("t", 1)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            sink.done();
            return true;
        });
    });
    server.Start();
    downloader.SetDeadline(std::chrono::seconds(2));
    std::string result;
    EXPECT_FALSE(Fetch(server.Url("/trickle"), result));
    stop = true;
    EXPECT_EQ(result, "The server did not complete its answer within 2 seconds.");
    // After the deadline failure the downloader holds no running transfer.
    EXPECT_FALSE(downloader.IsBusy());
}

TEST_F(HttpDownloaderTest, DestroyingDuringATransferCancelsItWithoutCallback) {
    testhttp::Trickle trickle;
    // ServeTrickle sends one byte every 50 ms, at most 200 times.
    server.ServeTrickle("/slow", 'y', trickle);
    server.Start();
    DownloadRecorder recorder;
    {
        HttpDownloader slow(app::kAgentText);
        slow.SetUserName(kUser);
        slow.SetPassword(kPassword);
        ASSERT_TRUE(slow.StartDownload(server.Url("/slow"), &DownloadRecorder::Callback, &recorder));
        // Waiting for the first byte ensures the transfer is in progress when `slow` goes out of
        // scope.
        ASSERT_TRUE(testenv::WaitUntil([&] { return trickle.firstPieceSent.load(); }));
        EXPECT_TRUE(slow.IsBusy());
    }
    // The server notices the closed connection long before its ten seconds are up.
    EXPECT_TRUE(testenv::WaitUntil([&] { return trickle.clientGone.load(); }));
    // Stopping the trickle lets the handler return, so the server's Stop does not wait for it.
    trickle.stop = true;
    // The destroyed downloader must never call back, not even with a failure.
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(HttpDownloaderTest, StartAfterShutdownIsRefused) {
    downloader.Shutdown();
    DownloadRecorder recorder;
    // After Shutdown the start is refused up front, so no job is created and port 1 is never
    // contacted.
    EXPECT_FALSE(downloader.StartDownload("http://127.0.0.1:1/x", &DownloadRecorder::Callback, &recorder));
    EXPECT_EQ(downloader.JobCount(), 0u);
}

TEST(ControlCharacters, BecomeBlanks) {
    // The literal is split after \x7f because a hex escape would otherwise also take the 'd'; each
    // of \r, \n, \t and \x7f becomes one blank, so "\r\n" gives two.
    EXPECT_EQ(online::ControlCharactersToBlanks("a\r\nb\tc\x7f"
                                                "d"),
              "a  b c d");
}

}  // namespace
