// The picture check and download against the development content server on loopback.
#include "app/AppTitle.h"
#include "app/Settings.h"
#include "image/PLAnyPicDecoder.h"
#include "image/PLBmp.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/Paths.h"
#include "puzzle/PictureUpdater.h"
#include "puzzle/PuzzleGame.h"
#include "tests/image/ImageTestData.h"
#include "tests/support/ContentServer.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#ifdef DESKLY_CONTENT_SERVER

namespace {

using puzzle::PictureUpdater;
namespace fs = std::filesystem;

// The content folder the development server uses by default, also read to compare fetched bytes.
const std::string kContent = DESKLY_CONTENT_FOLDER;

class PictureUpdaterTest : public ::testing::Test {
protected:
    // Removes pictures left from earlier runs, then leaves the settings so that a check is due:
    // never updated, a board already seen, and internet allowed.
    void SetUp() override {
        for (const char* name : {"PuzzleDefaultPic_01.jpg", "PuzzleDefaultPic_02.jpg"})
            std::remove((platform::TempFolder() + name).c_str());
        settings::Write(settings::kPuzzleLastUpdate, settings::kNever);
        settings::Write(settings::kHasSeenPuzzle, 1);
        settings::Write(settings::kPuzzleUpdateInterval, 1440);
        settings::Write(settings::kNoInetConnect, 0);
    }
    void TearDown() override { platform::Clock::Reset(); }

    // A content folder of the test's own with the given picture files (bytes by name).
    std::string ContentWith(const std::vector<std::pair<std::string, std::string>>& pictures) {
        const std::string folder = testenv::MakeTempDir("content");
        // Pictures go under a "Deskly" subfolder, as in the default content folder.
        fs::create_directories(folder + "Deskly");
        for (const auto& [name, bytes] : pictures) testenv::WriteFile(folder + "Deskly/" + name, bytes);
        return folder;
    }

    // Starts a server on the folder and writes its address into the content-server setting; each
    // test calls Serve before Updater.
    std::unique_ptr<testenv::ContentServerProcess> Serve(const std::string& folder = kContent) {
        auto server = std::make_unique<testenv::ContentServerProcess>(std::vector<std::string>{"--content", folder});
        EXPECT_FALSE(server->Address().empty());
        settings::Write(settings::kContentServer, server->Address());
        return server;
    }

    std::unique_ptr<PictureUpdater> Updater() {
        auto updater = std::make_unique<PictureUpdater>(app::kAgentText);
        updater->Configure();
        // With no connection retries, a fetch from a stopped server fails at once.
        updater->Downloader().SetConnectRetries(0, std::chrono::milliseconds(0));
        updater->QueueDefaultPictures();
        return updater;
    }

    // The path where a fetched picture is written; Served gives the bytes the default folder holds
    // for it.
    static std::string Fetched(int n) {
        return platform::TempFolder() + (n == 1 ? "PuzzleDefaultPic_01.jpg" : "PuzzleDefaultPic_02.jpg");
    }
    static std::string Served(int n) {
        return testenv::ReadFile(kContent +
                                 (n == 1 ? "/Deskly/PuzzleDefaultPic_01.jpg" : "/Deskly/PuzzleDefaultPic_02.jpg"));
    }
};

TEST_F(PictureUpdaterTest, TheFirstStartFetchesBothPictures) {
    auto server = Serve();
    auto updater = Updater();
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(updater->Status(), "OK !");
    EXPECT_EQ(testenv::ReadFile(Fetched(1)), Served(1));
    EXPECT_EQ(testenv::ReadFile(Fetched(2)), Served(2));
    // A full success stamps the update time and clears the seen flag, so the next fetch waits for
    // a board.
    EXPECT_NE(settings::Read(settings::kPuzzleLastUpdate), settings::kNever);
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 0);
}

TEST_F(PictureUpdaterTest, NoSecondFetchUntilABoardWasBuiltOnAFetchedPicture) {
    auto server = Serve();
    auto updater = Updater();
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));

    // Two days on, but nobody has seen the new pictures.
    platform::Clock::Set(platform::Clock::Now() + std::chrono::hours(48));
    // Forty-eight hours have passed, but the seen flag is still 0 and the check is refused.
    EXPECT_FALSE(updater->CheckForUpdate());
    {
        puzzle::CPuzzleGame game;
        platform::SeedRandom(1);
        // Building a board on a fetched picture sets the seen flag back to 1.
        game.NewBoard(nullptr, false, true);
    }
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 1);
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(updater->Status(), "OK !");

    // Seen again, but the interval has not passed since that fetch.
    settings::Write(settings::kHasSeenPuzzle, 1);
    // The clock has not moved since the second fetch, so the interval has not passed.
    EXPECT_FALSE(updater->CheckForUpdate());
    // An interval of 0 fetches at every check.
    settings::Write(settings::kPuzzleUpdateInterval, 0);
    EXPECT_TRUE(updater->CheckForUpdate());
    // Refused while the batch runs.
    EXPECT_FALSE(updater->StartPictureDownload());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
}

TEST_F(PictureUpdaterTest, AFailedFetchStampsNothing) {
    // The second picture is missing on the server.
    auto server = Serve(ContentWith({{"PuzzleDefaultPic_01.jpg", Served(1)}}));
    auto updater = Updater();
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    // A missing second picture makes the whole batch fail: no stamp, the flag stays 1, and no
    // second file.
    EXPECT_NE(updater->Status(), "OK !");
    EXPECT_FALSE(updater->Status().empty());
    EXPECT_EQ(settings::Read(settings::kPuzzleLastUpdate), settings::kNever);
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 1);
    EXPECT_FALSE(platform::FileExists(Fetched(2)));

    // No server at all.
    server->Stop();
    // The check still starts with the server stopped; the failure shows only in the status.
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    EXPECT_NE(updater->Status(), "OK !");
    EXPECT_EQ(settings::Read(settings::kPuzzleLastUpdate), settings::kNever);
}

TEST_F(PictureUpdaterTest, APictureThatDoesNotDecodeIsNotWritten) {
    const std::string previous = Served(2);
    testenv::WriteFile(Fetched(1), previous);
    auto server = Serve(ContentWith(
        {{"PuzzleDefaultPic_01.jpg", "<html>not a picture</html>"}, {"PuzzleDefaultPic_02.jpg", Served(1)}}));
    auto updater = Updater();
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    // An undecodable picture is skipped without failing the batch: the stamp is set, and the first
    // file keeps what it held.
    EXPECT_EQ(updater->Status(), "OK !");
    EXPECT_EQ(testenv::ReadFile(Fetched(1)), previous);
    EXPECT_EQ(testenv::ReadFile(Fetched(2)), Served(1));
    EXPECT_NE(settings::Read(settings::kPuzzleLastUpdate), settings::kNever);
    // A picture was skipped: the next due check tries again without waiting for a board.
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 1);
}

// A picture of another size is stored at the board's size, so that it fills the board; one
// far larger is scaled down while it is decoded. One of the board's size is kept as it came.
TEST_F(PictureUpdaterTest, FetchedPicturesAreStoredAtTheBoardsSize) {
    // 320 × 240 is scaled up to 640 × 480; 10240 × 7680 is scaled down.
    auto server = Serve(ContentWith({{"PuzzleDefaultPic_01.jpg", imagetest::QuadrantJpeg(320, 240)},
                                     {"PuzzleDefaultPic_02.jpg", imagetest::QuadrantJpeg(10240, 7680)}}));
    auto updater = Updater();
    ASSERT_TRUE(updater->CheckForUpdate());
    ASSERT_TRUE(updater->WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(updater->Status(), "OK !");
    EXPECT_EQ(settings::Read(settings::kHasSeenPuzzle), 0);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        PLBmp stored;
        PLAnyPicDecoder().LoadFromFile(Fetched(n), &stored, 32);
        ASSERT_EQ(stored.GetWidth(), 640);
        ASSERT_EQ(stored.GetHeight(), 480);
        for (double fx : {0.25, 0.75})
            for (double fy : {0.25, 0.75}) {
                // Samples the middle of each quadrant, for example fx 0.25 and fy 0.75 give the
                // point (160, 360); each colour channel may be off by 16 after JPEG coding and
                // scaling.
                const std::uint32_t p = imagetest::Pixel(stored, int(fx * 640), int(fy * 480));
                const std::uint32_t want = imagetest::QuadrantColour(fx, fy);
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int((p >> shift) & 0xFF), int((want >> shift) & 0xFF), 16) << fx << "," << fy;
            }
    }
}

TEST_F(PictureUpdaterTest, NothingIsFetchedWhenTheUserSaidNoInternetOrTheListIsEmpty) {
    auto server = Serve();
    auto updater = Updater();
    settings::Write(settings::kNoInetConnect, 1);
    // The check is refused without starting a download, so the updater is not busy.
    EXPECT_FALSE(updater->CheckForUpdate());
    EXPECT_FALSE(updater->IsBusy());
    settings::Write(settings::kNoInetConnect, 0);
    updater->SetDownloadList({});
    // An empty download list is refused, and no file appears.
    EXPECT_FALSE(updater->StartPictureDownload());
    EXPECT_FALSE(platform::FileExists(Fetched(1)));
}

}  // namespace

#endif
