#include "app/AppTitle.h"
#include "app/Settings.h"
#include "online/ActionWeather.h"
#include "online/ContentServer.h"
#include "online/HttpDownloader.h"
#include "online/TickerFeed.h"
#include "platform/OleDateTime.h"
#include "tests/online/DownloadRecorder.h"
#include "tests/online/RecordingBoard.h"
#include "tests/support/ContentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

TEST(ContentServerAddress, HostNameAndBase) {
    struct Case {
        const char* address;
        const char* host;
        const char* base;
    } cases[] = {
        {"http://content.lumo-deskly.example", "content.lumo-deskly.example", "http://content.lumo-deskly.example"},
        {"http://127.0.0.1:8080/", "127.0.0.1", "http://127.0.0.1:8080"},
        {"https://user:secret@host.example:8443/base/", "host.example", "https://host.example:8443/base"},
        {"http://[::1]:9000", "::1", "http://[::1]:9000"},
        {"plain.example", "plain.example", "plain.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(online::HostNameOf(c.address), c.host) << c.address;
        EXPECT_EQ(online::BaseAddressOf(c.address), c.base) << c.address;
    }
}

#ifdef DESKLY_CONTENT_SERVER

using testenv::ContentServerProcess;

std::string Fetch(online::HttpDownloader& downloader, const std::string& url, bool& failed) {
    testhttp::DownloadRecorder recorder;
    EXPECT_TRUE(downloader.StartDownload(url, &testhttp::DownloadRecorder::Callback, &recorder));
    EXPECT_TRUE(recorder.WaitFor(1));
    failed = recorder.Calls().at(0).failed;
    std::string bytes;
    downloader.GetResult(url, bytes);
    return bytes;
}

// Width and height from a JPEG's start-of-frame segment.
bool JpegSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 4 || (unsigned char)bytes[0] != 0xFF || (unsigned char)bytes[1] != 0xD8) return false;
    for (size_t at = 2; at + 9 < bytes.size();) {
        if ((unsigned char)bytes[at] != 0xFF) return false;
        unsigned marker = (unsigned char)bytes[at + 1];
        unsigned length = (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3];
        if (marker >= 0xC0 && marker <= 0xC2) {
            height = (unsigned char)bytes[at + 5] << 8 | (unsigned char)bytes[at + 6];
            width = (unsigned char)bytes[at + 7] << 8 | (unsigned char)bytes[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

TEST(ContentServer, ServesTheSampleContent) {
    ContentServerProcess server;
    ASSERT_FALSE(server.Address().empty());
    settings::Write(settings::kContentServer, server.Address());
    online::HttpDownloader downloader(app::kAgentText);
    online::ConfigureDownloader(downloader);
    bool failed = true;

    std::string feed = Fetch(downloader, online::ContentUrl(online::kHoroscopePath), failed);
    ASSERT_FALSE(failed) << feed;
    testhttp::RecordingBoard board;
    online::CActionWeather weather(board);
    ASSERT_TRUE(weather.ParseFeed(feed.c_str()));
    weather.ApplyCurrentDocument();
    for (int n = 1; n <= 12; ++n) EXPECT_GT(weather.SignText(n).size(), 40u) << n;
    EXPECT_EQ(weather.DateText(), platform::COleDateTime::GetCurrentTime().Format("%A, %d.%m.%Y", 2));

    std::string ticker = Fetch(downloader, online::ContentUrl(online::kTickerPath), failed);
    ASSERT_FALSE(failed) << ticker;
    auto root = online::ParseTickerText(ticker.c_str());
    ASSERT_GE(root->childCount(), 3);
    for (int i = 0; i < root->childCount(); ++i)
        EXPECT_EQ(root->childAt(i)->getAttribute("URL")->rfind("https://", 0), 0u);

    for (const char* path : {online::kPuzzlePicturePath1, online::kPuzzlePicturePath2}) {
        std::string picture = Fetch(downloader, online::ContentUrl(path), failed);
        ASSERT_FALSE(failed) << path;
        int width = 0, height = 0;
        ASSERT_TRUE(JpegSize(picture, width, height)) << path;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        EXPECT_LT(picture.size(), 150u * 1024);
    }
    for (const char* page : {"/neuekarten/ecards.html", "/index.html", "/"}) {
        std::string html = Fetch(downloader, online::ContentUrl(page), failed);
        EXPECT_FALSE(failed) << page;
        EXPECT_NE(html.find("</html>"), std::string::npos) << page;
    }
}

TEST(ContentServer, RefusesWrongCredentialsAndPathsOutsideTheFolder) {
    ContentServerProcess server({"--user", "content.example", "--credential", "other-secret"});
    ASSERT_FALSE(server.Address().empty());
    online::HttpDownloader downloader(app::kAgentText);
    downloader.SetUserName("content.example");
    downloader.SetPassword("Tq8vLm2RzWc_kN4e");
    bool failed = false;
    std::string text = Fetch(downloader, server.Address() + online::kTickerPath, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "HttpQueryInfo returned [401]");

    downloader.SetPassword("other-secret");
    text = Fetch(downloader, server.Address() + online::kTickerPath, failed);
    EXPECT_FALSE(failed) << text;

    httplib::Client client("127.0.0.1", server.Port());
    client.set_basic_auth("content.example", "other-secret");
    for (const char* path : {"/%2e%2e/CMakeLists.txt", "/Deskly/../../main.cpp", "/nothing-here.txt"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

// A server that trickles its answer ends the transfer at the deadline, with its message.
TEST(ContentServer, TricklingServerFailsAtTheDeadline) {
    ContentServerProcess server({"--trickle", "500"});
    ASSERT_FALSE(server.Address().empty());
    settings::Write(settings::kContentServer, server.Address());
    online::HttpDownloader downloader(app::kAgentText);
    online::ConfigureDownloader(downloader);
    downloader.SetDeadline(std::chrono::seconds(2));
    bool failed = false;
    std::string text = Fetch(downloader, online::ContentUrl(online::kTickerPath), failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "The server did not complete its answer within 2 seconds.");
}

#endif

}  // namespace
