// Writing files on a worker: one at a time, the latest bytes win, nothing asked for is
// dropped when the writer ends, and every outcome comes back to the owner's thread.
#include "platform/BackgroundWriter.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"
#include "tests/support/WriteGate.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

using platform::BackgroundWriter;

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BackgroundWriterTest : public ::testing::Test {
protected:
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[1] = {name_};
    QCoreApplication app_{argc_, argv_};
    std::string folder_ = testenv::MakeTempDir("writer");
    std::string path_ = folder_ + "LumoDeskly_Notes";
};

}  // namespace

TEST_F(BackgroundWriterTest, TheLatestBytesWinAndThoseInBetweenAreNeverWritten) {
    testenv::WriteGate gate;
    std::vector<BackgroundWriter::Outcome> outcomes;
    std::vector<std::thread::id> reportedOn;
    BackgroundWriter writer([&](const BackgroundWriter::Outcome& o) {
        outcomes.push_back(o);
        reportedOn.push_back(std::this_thread::get_id());
    });
    writer.Write(path_, "first");
    ASSERT_TRUE(gate.WaitHolding(1));  // on its way, held before its rename
    for (const char* text : {"second", "third", "latest"}) writer.Write(path_, text);
    EXPECT_EQ(writer.Pending(), 2);  // the one on its way and one waiting
    gate.Open();
    writer.Finish();
    EXPECT_EQ(writer.Pending(), 0);
    EXPECT_EQ(testenv::ReadFile(path_), "latest");
    EXPECT_EQ(gate.Held(), (std::vector<std::string>{"first", "latest"}));
    ASSERT_TRUE(testenv::WaitUntil([&] { return outcomes.size() == 2; }));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_TRUE(outcomes[i].ok) << outcomes[i].error;
        EXPECT_EQ(outcomes[i].path, path_);
        EXPECT_EQ(reportedOn[i], std::this_thread::get_id());
    }
    // Another file waits its own turn and is not merged with the first one's.
    writer.Write(path_, "again");
    writer.Write(path_ + "2", "other");
    writer.Finish();
    EXPECT_EQ(testenv::ReadFile(path_), "again");
    EXPECT_EQ(testenv::ReadFile(path_ + "2"), "other");
}

TEST_F(BackgroundWriterTest, TheEndFinishesTheWriteOnItsWayAndTheOneWaiting) {
    testenv::WriteGate gate;
    testenv::WriteFile(path_, "old");
    int reports = 0;
    auto writer = std::make_unique<BackgroundWriter>([&](const BackgroundWriter::Outcome&) { ++reports; });
    writer->Write(path_, "on its way");
    ASSERT_TRUE(gate.WaitHolding(1));
    writer->Write(path_, "waiting");
    std::atomic<bool> ending{false};
    std::thread opener([&] {
        testenv::WaitUntil([&] { return ending.load(); });
        gate.Open();
    });
    ending = true;
    writer.reset();  // returns only when both are on disk
    opener.join();
    EXPECT_EQ(testenv::ReadFile(path_), "waiting");
    EXPECT_EQ(gate.Held(), (std::vector<std::string>{"on its way", "waiting"}));
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"LumoDeskly_Notes"});  // no temporary file left
    // Outcomes not delivered before the end go with the writer, never to a gone owner.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

TEST_F(BackgroundWriterTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    testenv::WriteGate gate;
    gate.Open();
    testenv::WriteFile(path_, "old");
    std::vector<BackgroundWriter::Outcome> outcomes;
    BackgroundWriter writer([&](const BackgroundWriter::Outcome& o) { outcomes.push_back(o); });
    gate.fail = true;
    writer.Write(path_, "new");
    writer.Finish();
    EXPECT_EQ(testenv::ReadFile(path_), "old");
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"LumoDeskly_Notes"});
    ASSERT_TRUE(testenv::WaitUntil([&] { return outcomes.size() == 1; }));
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[0].error.empty());
    EXPECT_EQ(outcomes[0].path, path_);
    // The next write goes through again.
    gate.fail = false;
    writer.Write(path_, "new");
    writer.Finish();
    EXPECT_EQ(testenv::ReadFile(path_), "new");
    ASSERT_TRUE(testenv::WaitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_TRUE(outcomes[1].ok);
}
