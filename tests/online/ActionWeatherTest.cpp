#include "app/Settings.h"
#include "online/ActionWeather.h"
#include "online/ContentServer.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "tests/online/RecordingBoard.h"
#include "tests/online/TestHttpServer.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::string Feed(const std::string& children) {
    return "<?xml version=\"1.0\"?><HOROSCOPE>" + children + "</HOROSCOPE>";
}

std::string Signs(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += "<S>T" + std::to_string(i) + "</S>";
    return out;
}

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::SetLocalNow(2026, 3, 14, 9, 5, 7);
        std::remove(organiser::CActionDocument::DataFilePath("Weather").c_str());
        settings::Write(settings::kWeatherLastUpdate, settings::kNever);
        settings::Write(settings::kNoInetConnect, 0);
    }
    void TearDown() override { platform::Clock::Reset(); }

    MessageBoxRecorder boxes{platform::IDOK};
    testhttp::RecordingBoard board;
};

TEST_F(WeatherTest, WorkedExampleFillsDateAndSigns) {
    online::CActionWeather weather(board);
    ASSERT_TRUE(weather.ParseFeed(Feed("<DATE>8/4/2006</DATE>" + Signs(12))));
    weather.ApplyCurrentDocument();
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(weather.SignText(n), "T" + std::to_string(n));
    EXPECT_EQ(weather.DateText(), "Friday, 04.08.2006");
    EXPECT_EQ(board.Statuses().back().text, "OK !");
    EXPECT_TRUE(board.Statuses().back().clearLater);
    testenv::GermanUser german;
    weather.SetDateText("8/4/2006");
    EXPECT_EQ(weather.DateText(), "Freitag, 04.08.2006");
}

TEST_F(WeatherTest, FeedShapes) {
    struct Case {
        const char* name;
        std::string feed;
        std::string sign1, sign12, date;
    } cases[] = {
        {"DATE last", Feed(Signs(12) + "<DATE>8/4/2006</DATE>"), "T1", "T12", "Friday, 04.08.2006"},
        {"thirteen signs", Feed("<DATE>8/4/2006</DATE>" + Signs(13)), "T1", "T12", "Friday, 04.08.2006"},
        {"a DATE that is no date", Feed("<DATE>soon</DATE>" + Signs(12)), "T1", "T12", "soon"},
        {"letters come back as UTF-8",
         Feed("<DATE>1/2/2026</DATE><S>Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x80\x9E</S>" +
              Signs(11)),
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x9E",
         "T11", "Friday, 02.01.2026"},
    };
    for (const auto& c : cases) {
        online::CActionWeather weather(board);
        ASSERT_TRUE(weather.ParseFeed(c.feed)) << c.name;
        weather.ApplyCurrentDocument();
        EXPECT_EQ(weather.SignText(1), c.sign1) << c.name;
        EXPECT_EQ(weather.SignText(12), c.sign12) << c.name;
        EXPECT_EQ(weather.DateText(), c.date) << c.name;
        EXPECT_EQ(weather.SignText(13), "");
    }
}

TEST_F(WeatherTest, EmptyOrRejectedDocumentKeepsTheTexts) {
    online::CActionWeather weather(board);
    ASSERT_TRUE(weather.ParseFeed(Feed("<DATE>8/4/2006</DATE>" + Signs(12))));
    weather.ApplyCurrentDocument();
    ASSERT_TRUE(weather.ParseFeed(Feed("<DATE>8/4/2006</DATE>")));
    weather.ApplyCurrentDocument();
    EXPECT_EQ(weather.SignText(5), "T5");
    ASSERT_TRUE(weather.ParseFeed(Feed("<DATE>8/4/2006</DATE><S>new</S>")));
    // Texts that are no horoscope document are refused and change nothing.
    for (const char* notHoroscope : {"<HOROSCOPE/>", "<HOROSCOPE><S>only signs</S></HOROSCOPE>",
                                     "<HTML><HEAD><TITLE>DATE</TITLE></HEAD><DATE>x</DATE></HTML>"}) {
        EXPECT_FALSE(weather.ParseFeed(notHoroscope)) << notHoroscope;
        EXPECT_EQ(board.Statuses().back().text, "Error: The server's answer is no horoscope.");
    }
    // A text the XML layer rejects keeps the document and says so.
    EXPECT_FALSE(weather.ParseFeed("<HTML><BODY>Server error<BODY></HTML>"));
    EXPECT_EQ(board.Statuses().back().text.rfind("Error: ", 0), 0u) << board.Statuses().back().text;
    weather.ApplyCurrentDocument();
    EXPECT_EQ(weather.SignText(1), "new");
    EXPECT_EQ(weather.SignText(2), "T2");
}

TEST_F(WeatherTest, UpdateDueUnlessDayAndMonthAreToday) {
    struct Case {
        int year, month, day;
        const char* last;
        bool due;
    } cases[] = {
        {2027, 1, 25, "1/25/1996 8:30:00", false},  // never updated, first started on a 25 January
        {2027, 1, 25, "01/25/2020 23:59:00", false}, {2027, 1, 26, "01/25/2027 10:00:00", true},
        {2027, 2, 25, "01/25/2027 10:00:00", true},  {2027, 1, 25, "garbage", false},  // unreadable: as never
    };
    for (const auto& c : cases) {
        testenv::SetLocalNow(c.year, c.month, c.day, 12, 0, 0);
        settings::Write(settings::kWeatherLastUpdate, c.last);
        EXPECT_EQ(online::CActionWeather::IsUpdateDue(), c.due) << c.last;
    }
}

class WeatherDownloadTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        server.RequireBasicAuth("127.0.0.1", "Tq8vLm2RzWc_kN4e");
        server.Server().Get("/Deskly/horoscpe.xml", [this](const httplib::Request&, httplib::Response& res) {
            // Long enough that a second forced update comes while the first still runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(feedMutex);
            res.set_content(feed, "text/xml");
        });
        server.Start();
        settings::Write(settings::kContentServer, "http://127.0.0.1:" + std::to_string(server.Port()));
    }

    // Waits for the running update to end (at most 30 seconds).
    static bool WaitIdle(online::CActionWeather& weather) {
        for (int i = 0; i < 3000 && weather.IsUpdating(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !weather.IsUpdating();
    }

    // What the server answers: set by the test, read by the server's threads.
    void Serve(const std::string& body) {
        std::lock_guard lock(feedMutex);
        feed = body;
    }
    std::mutex feedMutex;
    std::string feed = Feed("<DATE>3/14/2026</DATE>" + Signs(12));
    testhttp::TestHttpServer server;
};

TEST_F(WeatherDownloadTest, ForcedUpdateStoresTheDocumentAndTheTime) {
    online::CActionWeather weather(board);
    weather.CheckForUpdate(true);
    weather.CheckForUpdate(true);
    ASSERT_TRUE(WaitIdle(weather));
    EXPECT_EQ(server.CountServed("/Deskly/horoscpe.xml"), 1);
    auto statuses = board.Statuses();
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front().text, "Horoscope update - contacting server...");
    EXPECT_FALSE(statuses.front().clearLater);
    EXPECT_EQ(statuses.back().text, "OK !");
    EXPECT_GE(board.Refreshes(), 1);
    EXPECT_EQ(settings::Read(settings::kWeatherLastUpdate), "03/14/2026 09:05:07");
    std::string stored = testenv::ReadFile(platform::DataFolder() + "LumoDeskly_Weather");
    EXPECT_NE(stored.find("<S>T12</S>"), std::string::npos) << stored;

    // The same day: no download, the stored file is shown.
    online::CActionWeather later(board);
    later.CheckForUpdate(false);
    later.ApplyCurrentDocument();
    EXPECT_EQ(later.SignText(12), "T12");
    EXPECT_EQ(later.DateText(), "Saturday, 14.03.2026");
    EXPECT_EQ(server.CountServed("/Deskly/horoscpe.xml"), 1);
}

TEST_F(WeatherDownloadTest, GermanStatusWhileContacting) {
    testenv::GermanUser german;
    online::CActionWeather weather(board);
    weather.StartUpdate(true);
    ASSERT_TRUE(WaitIdle(weather));
    EXPECT_EQ(board.Statuses().front().text, "Kontaktiere Server zum Horoskop-Update...");
}

TEST_F(WeatherDownloadTest, FailedDownloadShowsTheErrorAndKeepsTheTime) {
    settings::Write(settings::kContentServer, "http://127.0.0.1:" + std::to_string(server.Port()) + "/gone");
    online::CActionWeather weather(board);
    weather.CheckForUpdate(false);
    ASSERT_TRUE(WaitIdle(weather));
    auto statuses = board.Statuses();
    EXPECT_EQ(statuses.back().text, "Error: HttpQueryInfo returned [404]");
    EXPECT_TRUE(statuses.back().clearLater);
    EXPECT_EQ(settings::Read(settings::kWeatherLastUpdate), settings::kNever);
    EXPECT_FALSE(platform::FileExists(platform::DataFolder() + "LumoDeskly_Weather"));
}

TEST_F(WeatherDownloadTest, NoInternetStopsOnlyAutomaticUpdates) {
    settings::Write(settings::kNoInetConnect, 1);
    online::CActionWeather weather(board);
    weather.CheckForUpdate(false);
    EXPECT_FALSE(weather.IsUpdating());
    EXPECT_TRUE(board.Statuses().empty());
    weather.CheckForUpdate(true);
    ASSERT_TRUE(WaitIdle(weather));
    EXPECT_EQ(server.CountServed("/Deskly/horoscpe.xml"), 1);
}

TEST_F(WeatherDownloadTest, DamagedStoredFileOnAQuietDayFetchesAgain) {
    settings::Write(settings::kWeatherLastUpdate, "03/14/2026 06:00:00");
    testenv::WriteFile(platform::DataFolder() + "LumoDeskly_Weather", "<DATABASE><ENTRY");
    online::CActionWeather weather(board);
    weather.CheckForUpdate(false);
    ASSERT_TRUE(WaitIdle(weather));
    EXPECT_EQ(server.CountServed("/Deskly/horoscpe.xml"), 1);
    EXPECT_EQ(boxes.Count(), 0u);  // fetched again anyway: kept aside without a word
    weather.ApplyCurrentDocument();
    EXPECT_EQ(weather.SignText(1), "T1");
}

// Whatever loading the stored file shows runs an event loop, in which the board's refresh
// takes the document lock: loading must not hold it.
TEST_F(WeatherDownloadTest, LoadingTheStoredFileHoldsNoLockAnyBoxCouldNeed) {
    settings::Write(settings::kWeatherLastUpdate, "03/14/2026 06:00:00");
    testenv::WriteFile(platform::DataFolder() + "LumoDeskly_Weather", "<DATABASE><ENTRY");
    online::CActionWeather weather(board);
    int reentered = 0;
    auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest&) {
        weather.ApplyCurrentDocument();  // what timer 21 does inside a box's loop
        ++reentered;
        return platform::IDOK;
    });
    platform::AfxMessageBox("probe", platform::MB_OK);  // the handler itself is sound
    weather.CheckForUpdate(false);
    ASSERT_TRUE(WaitIdle(weather));
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(reentered, 1);  // and the damaged horoscope showed no box at all
    weather.ApplyCurrentDocument();
    EXPECT_EQ(weather.SignText(1), "T1");
}

// A proxy's or web server's error page sent with status 200, or a body beyond the bound,
// keeps the stored horoscope.
TEST_F(WeatherDownloadTest, HtmlPageOrOversizedBodyKeepsTheStoredDocument) {
    online::CActionWeather weather(board);
    weather.CheckForUpdate(true);
    ASSERT_TRUE(WaitIdle(weather));
    const std::string path = platform::DataFolder() + "LumoDeskly_Weather";
    const std::string stored = testenv::ReadFile(path);
    const std::string storedTime = settings::Read(settings::kWeatherLastUpdate);
    ASSERT_NE(stored.find("<S>T12</S>"), std::string::npos);
    testenv::SetLocalNow(2026, 3, 15, 9, 0, 0);
    const std::string oversized = Feed("<DATE>3/15/2026</DATE>" + Signs(12) + "<S>" +
                                       std::string(online::HttpDownloader::kDefaultMaxBodySize, 'x') + "</S>");
    for (const std::string& page :
         {std::string("<!DOCTYPE html><html><head><title>502</title></head><body>Bad gateway</body></html>"),
          std::string("<HTML><HEAD><TITLE>Error</TITLE></HEAD><BODY><P>Proxy error</P></BODY></HTML>"), oversized}) {
        Serve(page);
        weather.CheckForUpdate(true);
        ASSERT_TRUE(WaitIdle(weather));
        const std::string name = page.substr(0, 30);
        EXPECT_EQ(testenv::ReadFile(path), stored) << name;
        EXPECT_EQ(settings::Read(settings::kWeatherLastUpdate), storedTime) << name;
        EXPECT_EQ(board.Statuses().back().text.rfind("Error: ", 0), 0u) << board.Statuses().back().text;
        weather.ApplyCurrentDocument();
        EXPECT_EQ(weather.SignText(12), "T12") << name;
    }
}

TEST_F(WeatherDownloadTest, BoardGoneChangesNothing) {
    board.exists = false;
    {
        online::CActionWeather weather(board);
        weather.StartUpdate(true);
        ASSERT_TRUE(WaitIdle(weather));
    }
    EXPECT_EQ(board.Statuses().size(), 1u);  // only the contacting text
    EXPECT_EQ(settings::Read(settings::kWeatherLastUpdate), settings::kNever);
}

}  // namespace
