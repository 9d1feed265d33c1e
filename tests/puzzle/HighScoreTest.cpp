// The high-score lists and their file.
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "puzzle/Archive.h"
#include "puzzle/HighScoreData.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using puzzle::CHighScoreData;
using FileState = puzzle::CHighScoreData::FileState;

// Each test runs with the clock fixed at one instant, so the dates of default and inserted entries
// are known; TearDown gives the real clock back so later tests are not affected.
class HighScoreTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::Set(std::chrono::system_clock::from_time_t(1700000000)); }
    void TearDown() override { platform::Clock::Reset(); }
    // Each call makes its own temporary folder, so tests do not read one another's files.
    std::string Path() { return testenv::MakeTempDir("hs") + "LumoDeskly.hs"; }
};

TEST_F(HighScoreTest, FreshListsHoldTenDefaultsPerMode) {
    CHighScoreData data;
    EXPECT_EQ(data.LastName(), platform::UserName());
    // Modes run 0 to 4; each fresh list holds default entries dated at the clock's fixed instant.
    for (int mode = 0; mode < 5; ++mode)
        for (const auto& e : data.Entries(mode)) {
            EXPECT_EQ(e.name, "Lumo Deskly");
            EXPECT_EQ(e.moves, 999u);
            EXPECT_EQ(e.date, 1700000000);
        }
    EXPECT_EQ(CHighScoreData::FilePath(), platform::DataFolder() + "LumoDeskly.hs");
}

TEST_F(HighScoreTest, QualifyingAndInsertingAgainstTheDefaults) {
    struct Case {
        std::uint32_t moves;
        bool qualifies;
        int index;
    } cases[] = {{998, true, 0}, {999, false, -1}, {1000, false, -1}, {0, true, 0}};
    for (const Case& c : cases) {
        CHighScoreData data;
        EXPECT_EQ(data.Qualifies(c.moves, 2), c.qualifies) << c.moves;
        EXPECT_EQ(data.Insert("Ann", c.moves, 2), c.index) << c.moves;
        EXPECT_EQ(data.Mode(), 2);
        EXPECT_EQ(data.Entries(2)[0].name, c.index == 0 ? "Ann" : "Lumo Deskly");
        EXPECT_EQ(data.LastName(), c.index == 0 ? "Ann" : platform::UserName());
        // Other modes are untouched.
        EXPECT_EQ(data.Entries(1)[0].name, "Lumo Deskly");
    }
    CHighScoreData data;
    // Mode 5 and mode -1 are outside 0 to 4; they never qualify, and an insert into mode 7 gives
    // -1.
    EXPECT_FALSE(data.Qualifies(1, 5));
    EXPECT_FALSE(data.Qualifies(1, -1));
    EXPECT_EQ(data.Insert("Bob", 1, 7), -1);
}

TEST_F(HighScoreTest, TiesGoBelowAndTheTenthFallsOut) {
    CHighScoreData data;
    // Traced: 50 gives [50], 40 gives [40, 50], 60 gives [40, 50, 60], and the second 40 goes
    // below the first, so the list reads p40, p40, p50, p60; late40 then lands below both forties
    // at index 2.
    for (std::uint32_t m : {50u, 40u, 60u, 40u}) data.Insert("p" + std::to_string(m), m, 0);
    data.Insert("late40", 40, 0);
    const auto& list = data.Entries(0);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    EXPECT_EQ(names[0], "p40");
    EXPECT_EQ(names[1], "p40");
    EXPECT_EQ(names[2], "late40");
    EXPECT_EQ(names[3], "p50");
    EXPECT_EQ(names[4], "p60");
    EXPECT_EQ(list[5].name, "Lumo Deskly");

    // Fill the list; a score equal to the tenth does not enter, one fewer pushes it out.
    for (int i = 0; i < 5; ++i) data.Insert("x", 70, 0);
    // Five real entries plus five of 70 fill all ten places, so the tenth has 70 moves.
    ASSERT_EQ(list[9].moves, 70u);
    EXPECT_FALSE(data.Qualifies(70, 0));
    EXPECT_TRUE(data.Qualifies(69, 0));
    // 69 goes after 40, 40, 40, 50 and 60 at index 5; the five seventies move down one place and
    // the last falls out, leaving four.
    EXPECT_EQ(data.Insert("y", 69, 0), 5);
    EXPECT_EQ(list[9].moves, 70u);
    EXPECT_EQ(list[5].name, "y");
    int seventy = 0;
    for (const auto& e : list) seventy += e.moves == 70 ? 1 : 0;
    EXPECT_EQ(seventy, 4);
}

TEST_F(HighScoreTest, TheFileByteForByte) {
    CHighScoreData data;
    data.SetLastName("Eve");
    data.Insert("Ann", 12, 4);
    const std::string path = Path();
    ASSERT_TRUE(data.Save(path));
    const std::string bytes = testenv::ReadFile(path);
    // "Ann" → last name; 49 defaults of 11 + 4 + 4 bytes and one of 3 + 4 + 4 bytes.
    ASSERT_EQ(bytes.size(), 4u + 49u * (12 + 8) + (4 + 8));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                              "Ann",
                                              4));
    // The last name takes 4 bytes and modes 0 to 3 hold 40 default entries of 20 bytes each, so
    // mode 4 starts at 4 + 800 = 804, and Ann's entry leads it.
    const std::size_t mode4 = 4 + 40 * 20;
    EXPECT_EQ(bytes.substr(mode4, 12), std::string("\x03"
                                                   "Ann"
                                                   "\0\xF1\x53\x65"
                                                   "\x0C\0\0\0",
                                                   12));
    // The first entry of mode 0 is still a default, checked byte for byte.
    EXPECT_EQ(bytes.substr(4, 20), std::string("\x0BLumo Deskly"
                                               "\0\xF1\x53\x65"
                                               "\xE7\x03\0\0",
                                               20));

    CHighScoreData again;
    ASSERT_EQ(again.Load(path), FileState::Whole);
    // The insert of "Ann" replaced the "Eve" set before it, so the file carries "Ann".
    EXPECT_EQ(again.LastName(), "Ann");
    for (int m = 0; m < 5; ++m)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(again.Entries(m)[i], data.Entries(m)[i]);
}

// A file that does not hold exactly the fifty entries is kept aside byte for byte under a
// dated name and the lists start afresh; the next load finds no file and says nothing.
TEST_F(HighScoreTest, ADamagedFileIsKeptAsideAndTheListsStartAfresh) {
    CHighScoreData data;
    for (int i = 0; i < 3; ++i) data.Insert("n" + std::to_string(i), 10 + i, 0);
    std::string good;
    ASSERT_TRUE(data.Encode(good));
    // After the three inserts the last name is "n2", so its prefix is 1 + 2 = 3 bytes; each of the
    // first three entries is 1 + 2 + 8 = 11 bytes, so firstThree is 36.
    const std::size_t lastName = 1 + data.LastName().size();
    const std::size_t firstThree = lastName + 3 * (3 + 8);
    struct Case {
        const char* what;
        std::string bytes;
        // Decode's count of entries read, with -1 when not even the last name could be read.
        int taken;  // what the entry reader alone gets out of it
    } cases[] = {
        {"empty", "", -1},
        {"last name only", good.substr(0, lastName), 0},
        {"three entries and part of the fourth", good.substr(0, firstThree + 5), 3},
        {"an overlong name after three", good.substr(0, firstThree) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7),
         3},
        {"bytes after the fiftieth entry", good + "x", 50},
        {"larger than any list", good + std::string(CHighScoreData::kMaxFileBytes, '\0'), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is kept aside at a later time than the one before it.
        platform::Clock::Advance(std::chrono::hours(1));
        CHighScoreData read;
        EXPECT_EQ(read.Decode(c.bytes), c.taken);
        CHighScoreData fresh;
        const std::string path = Path();
        testenv::WriteFile(path, c.bytes);
        ASSERT_EQ(fresh.Load(path), FileState::KeptAside);
        // rfind with position 0 only matches at the start, so this checks that the kept name
        // begins with the path and ".damaged-".
        EXPECT_EQ(fresh.KeptAs().rfind(path + ".damaged-", 0), 0u) << fresh.KeptAs();
        EXPECT_EQ(testenv::ReadFile(fresh.KeptAs()), c.bytes);
        EXPECT_FALSE(platform::FileExists(path));
        EXPECT_EQ(fresh.LastName(), platform::UserName());
        for (int mode = 0; mode < 5; ++mode)
            for (const auto& e : fresh.Entries(mode)) EXPECT_EQ(e, puzzle::CHighScoreDataEntry()) << mode;
        CHighScoreData again;
        EXPECT_EQ(again.Load(path), FileState::Missing);
        EXPECT_TRUE(again.KeptAs().empty());
    }
    // Damaged twice in the same second: the second is kept beside the first, not over it.
    const std::string path = Path();
    std::string first, second;
    // Both damaged files are loaded at the same clock instant, so the second kept name can only
    // differ by its "-2" suffix.
    for (std::string* kept : {&first, &second}) {
        testenv::WriteFile(path, kept == &first ? "one" : "two");
        CHighScoreData read;
        ASSERT_EQ(read.Load(path), FileState::KeptAside);
        *kept = read.KeptAs();
    }
    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(testenv::ReadFile(first), "one");
    EXPECT_EQ(testenv::ReadFile(second), "two");

    CHighScoreData whole;
    testenv::WriteFile(path, good);
    EXPECT_EQ(whole.Load(path), FileState::Whole);
    EXPECT_EQ(whole.Entries(0), data.Entries(0));
    EXPECT_TRUE(platform::FileExists(path));

    CHighScoreData missing;
    EXPECT_EQ(missing.Load(testenv::Root() + "none.hs"), FileState::Missing);
    // The root folder is a directory, not a file, and also reads as missing.
    EXPECT_EQ(missing.Load(testenv::Root()), FileState::Missing);
    // A FIFO or a device in its place is refused without waiting for a writer, and left there.
    const std::string fifo = testenv::Root() + "fifo.hs";
    // Opening a FIFO for reading with no writer would block, so this load shows that the file is
    // refused rather than read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(missing.Load(fifo), FileState::Missing);
    EXPECT_EQ(missing.Load("/dev/zero"), FileState::Missing);
    struct stat st {};
    // The FIFO is still in place after the refused load.
    EXPECT_EQ(::stat(fifo.c_str(), &st), 0);
    // After every refused load the lists still hold their defaults.
    EXPECT_EQ(missing.Entries(3)[0].moves, 999u);
}

// A well-formed list out of order is read in order: fewest moves first, the earlier of
// two equal scores above.
TEST_F(HighScoreTest, AnUnsortedListIsSortedOnReading) {
    // Only mode 2 is out of order. Its three tens are dated 300, 100 and 200, so they come back as
    // p4, p8, p1, and the two 999s as p6 (date 1) before p2 (date 2).
    const std::uint32_t moves[10] = {50, 10, 999, 30, 10, 7, 999, 12, 10, 40};
    const std::uint32_t dates[10] = {1, 300, 2, 3, 100, 4, 1, 5, 200, 6};
    puzzle::ArchiveWriter out;
    out.String("Ann");
    for (int mode = 0; mode < 5; ++mode)
        for (int i = 0; i < 10; ++i) {
            out.String("p" + std::to_string(i));
            out.U32(dates[i]);
            out.U32(mode == 2 ? moves[i] : 999u);
        }
    const std::string path = Path();
    testenv::WriteFile(path, out.Bytes());
    CHighScoreData read;
    ASSERT_EQ(read.Load(path), FileState::Whole);
    std::vector<std::string> names;
    for (const auto& e : read.Entries(2)) names.push_back(e.name + ":" + std::to_string(e.moves));
    EXPECT_EQ(names, (std::vector<std::string>{"p5:7", "p4:10", "p8:10", "p1:10", "p7:12", "p3:30", "p9:40", "p0:50",
                                               "p6:999", "p2:999"}));
    EXPECT_EQ(read.LastName(), "Ann");
    // The tenth entry still has 999 moves, so 998 gets in.
    EXPECT_TRUE(read.Qualifies(998, 2));
    // The 7 and the three tens stand above 10, so Bo enters at index 4.
    EXPECT_EQ(read.Insert("Bo", 10, 2), 4);  // below the three tens
}

TEST_F(HighScoreTest, ADateBeyond32BitsFailsTheSaveAndKeepsTheOldFile) {
    const std::string path = Path();
    testenv::WriteFile(path, "old");
    // This date in seconds does not fit a 4-byte field.
    platform::Clock::Set(std::chrono::system_clock::from_time_t(0x100000000ll));
    CHighScoreData data;
    EXPECT_FALSE(data.Save(path));
    EXPECT_EQ(testenv::ReadFile(path), "old");
}

TEST_F(HighScoreTest, HandWrittenFileReads) {
    // The names are UTF-8 bytes that come back from Decode unchanged.
    const std::string bytes = testenv::ReadFile(DESKLY_PUZZLE_CORPUS "/hs/sample.hs");
    CHighScoreData data;
    ASSERT_EQ(data.Decode(bytes), 50);
    EXPECT_EQ(data.LastName(), "J\xC3\xBCrgen");
    EXPECT_EQ(data.Entries(0)[0].name, "Gr\xC3\xBCn");
    EXPECT_EQ(data.Entries(0)[0].moves, 7u);
    EXPECT_EQ(data.Entries(0)[0].date, 1000000000);
    EXPECT_EQ(data.Entries(4)[9].name, "Lumo Deskly");
    EXPECT_EQ(data.Entries(4)[9].moves, 999u);
}

}  // namespace
