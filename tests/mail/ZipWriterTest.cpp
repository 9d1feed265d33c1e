/*
 * Checks the zip writer against Python's zipfile and unzip. Single-file archives of empty, small,
 * multi-block incompressible and repetitive inputs must unpack byte for byte, and a multi-file
 * archive must keep each entry's order, bytes, mode and local time. Any bad entry must fail the
 * whole write and leave an earlier archive as it was. ReadZipEntryNames must read the names back
 * yet refuse damaged directories and end records, and DosDateTime must pack a local moment into
 * DOS date and time fields.
 */
#include "mail/ZipDirectory.h"
#include "mail/ZipWriter.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Bytes from a fixed-seed linear congruential sequence, each taken from bits 16 to 23 of the
// state, so every run packs the same data and deflate finds little to shrink.
std::string Incompressible(std::size_t n) {
    std::string s(n, '\0');
    unsigned state = 12345;
    for (char& c : s) {
        state = state * 214013 + 2531011;
        c = static_cast<char>(state >> 16);
    }
    return s;
}

// Gives a file a local modification time (seconds even, as DOS times keep them).
void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
    const std::time_t when = testenv::LocalTime(year, month, day, hour, minute, second);
    // Access and modification times both get the same whole second, turned from a local clock
    // reading into a time_t, so the local DOS time written comes back as that reading.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct ZipCase {
    const char* name;
    std::string bytes;
};

}  // namespace

class ZipWriterOpens : public ::testing::TestWithParam<ZipCase> {};

TEST_P(ZipWriterOpens, InPythonAndUnzipWithTheEntryByteIdentical) {
    const std::string dir = testenv::MakeTempDir("zip");
    const std::string source = dir + "LumoDeskly";
    testenv::WriteFile(source, GetParam().bytes);
    const std::string archive = dir + "out/LumoDeskly.zip";
    fs::create_directories(dir + "out");

    std::string error;
    ASSERT_TRUE(mail::WriteZipArchive(source, "LumoDeskly", archive, &error)) << error;

    ziptest::Tool unzip = ziptest::UnzipTest(archive);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    ziptest::Tool py = ziptest::PythonUnpack(archive, dir + "unpacked");
    ASSERT_EQ(py.exitCode, 0) << py.output;
    // One entry, deflated, under its own name.
    EXPECT_EQ(py.output, "LumoDeskly 8 " + std::to_string(GetParam().bytes.size()) + "\n");
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/LumoDeskly") == GetParam().bytes);
    // Nothing but the archive is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "out"), fs::directory_iterator()), 1);
}

// SeveralBlocks makes the writer read three full blocks and a 17-byte tail; Repetitive gives
// 200000 equal bytes that deflate shrinks a great deal.
INSTANTIATE_TEST_SUITE_P(Inputs, ZipWriterOpens,
                         ::testing::Values(ZipCase{"Empty", ""}, ZipCase{"Small", "Lumo Deskly says hello.\n"},
                                           // More than one read block, and incompressible data.
                                           ZipCase{"SeveralBlocks", Incompressible(3 * mail::kZipReadBlock + 17)},
                                           ZipCase{"Repetitive", std::string(200000, 'L')}),
                         [](const auto& tested) { return tested.param.name; });

TEST(ZipWriter, AFileThatCannotBeReadLeavesNoArchive) {
    const std::string dir = testenv::MakeTempDir("zipmissing");
    std::string error;
    // The error names the missing source; a folder as source fails too, and the empty folder
    // afterwards shows that neither failure leaves an archive or a temporary file.
    EXPECT_FALSE(mail::WriteZipArchive(dir + "nothing-here", "LumoDeskly", dir + "LumoDeskly.zip", &error));
    EXPECT_NE(error.find("nothing-here"), std::string::npos) << error;
    EXPECT_FALSE(mail::WriteZipArchive(dir, "LumoDeskly", dir + "LumoDeskly.zip", &error)) << "a folder is no file";
    EXPECT_TRUE(fs::is_empty(dir));
}

// Several files in one archive: each entry at its own offset, with its own bytes, mode and
// time, in the order given.
TEST(ZipWriter, SeveralFilesOpenInPythonAndUnzipEachWithItsBytesModeAndTime) {
    const std::string dir = testenv::MakeTempDir("zipmany");
    struct File {
        std::string name;
        std::string bytes;
        fs::perms mode;
        std::string time;
    };
    // Sizes, modes and times differ per entry, with an empty file and a name of non-ASCII UTF-8
    // bytes among them; every time has even seconds, as DOS times keep two-second steps.
    const std::vector<File> files = {
        {"LumoDeskly", Incompressible(2 * mail::kZipReadBlock + 5), fs::perms(0755), "2021-06-07 08:09:10"},
        {"lumodeskly-fetch", std::string(100000, 'f'), fs::perms(0700), "2019-12-31 23:59:58"},
        {"lumodeskly-sound.so", "", fs::perms(0644), "2023-02-28 00:00:00"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "Hallo\n", fs::perms(0600), "1999-01-02 03:04:06"},
    };
    std::vector<mail::ZipEntrySource> entries;
    std::string expectedListing;
    for (const File& f : files) {
        const std::string path = dir + "in/" + f.name;
        fs::create_directories(dir + "in");
        testenv::WriteFile(path, f.bytes);
        fs::permissions(path, f.mode);
        int y, mo, d, h, mi, sec;
        ASSERT_EQ(std::sscanf(f.time.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec), 6);
        SetLocalTime(path, y, mo, d, h, mi, sec);
        entries.push_back({path, f.name});
        char mode[16];
        // The listing prints the upper half of the external attributes in octal, where the
        // regular-file type bits precede the permissions, so 0755 is expected as "100755".
        std::snprintf(mode, sizeof mode, "100%o", static_cast<unsigned>(f.mode));
        expectedListing += f.name + " 8 " + std::to_string(f.bytes.size()) + " " + mode + " " + f.time + "\n";
    }
    const std::string archive = dir + "Many.zip";
    std::string error;
    ASSERT_TRUE(mail::WriteZipArchive(entries, archive, &error)) << error;

    ziptest::Tool unzip = ziptest::UnzipTest(archive);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
    ziptest::Tool listing = ziptest::PythonListing(archive);
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_EQ(listing.output, expectedListing);
    // Python reads each local header at its directory offset and checks every CRC.
    ziptest::Tool py = ziptest::PythonUnpack(archive, dir + "python");
    ASSERT_EQ(py.exitCode, 0) << py.output;
    ziptest::Tool unpacked =
        ziptest::Run("unzip", {"-q", QString::fromStdString(archive), "-d", QString::fromStdString(dir + "unzip")});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    for (const File& f : files) {
        EXPECT_TRUE(testenv::ReadFile(dir + "python/" + f.name) == f.bytes) << f.name;
        EXPECT_TRUE(testenv::ReadFile(dir + "unzip/" + f.name) == f.bytes) << f.name;
        // Only the owner's execute bit is compared after unzip, the one that lets an unpacked
        // program run.
        const bool executable = (f.mode & fs::perms::owner_exec) != fs::perms::none;
        EXPECT_EQ((fs::status(dir + "unzip/" + f.name).permissions() & fs::perms::owner_exec) != fs::perms::none,
                  executable)
            << f.name;
    }
}

namespace {

struct BadEntryCase {
    const char* name;
    // The second entry of two; the first is a good file. "@" stands for the test's folder.
    std::string source;
    std::string entryName;
    std::string errorPart;
};

void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ZipWriterRefuses : public ::testing::TestWithParam<BadEntryCase> {};

// Any entry that cannot be packed fails the whole archive with a reason, and the archive
// from before stays as it was.
TEST_P(ZipWriterRefuses, AnEntryThatCannotBePackedAndKeepsTheEarlierArchive) {
    const BadEntryCase& c = GetParam();
    const std::string dir = testenv::MakeTempDir("zipbad");
    testenv::WriteFile(dir + "LumoDeskly", "0123456789");
    fs::create_directories(dir + "folder");
    // Sparse: as large as it claims without taking the space.
    for (auto [name, size] :
         {std::pair{"huge", mail::kZipMaxInput + 1}, std::pair{"fills-up", mail::kZipMaxInput - 9}}) {
        // Sparse files: "huge" is over kZipMaxInput alone, while "fills-up" is over only with the
        // first entry's 10 bytes counted, as 10 + (kZipMaxInput - 9) = kZipMaxInput + 1.
        testenv::WriteFile(dir + name, "");
        fs::resize_file(dir + name, size);
    }
    std::string source = c.source;
    if (source.starts_with("@")) source = dir + source.substr(1);
    fs::create_directories(dir + "out");
    const std::string archive = dir + "out/LumoDeskly.zip";
    // The failed write must leave this earlier text unchanged and add no other file to "out".
    testenv::WriteFile(archive, "the earlier archive");

    std::string error;
    EXPECT_FALSE(mail::WriteZipArchive({{dir + "LumoDeskly", "LumoDeskly"}, {source, c.entryName}}, archive, &error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_EQ(testenv::ReadFile(archive), "the earlier archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "out"), fs::directory_iterator()), 1);
}

// /proc/self/status reports no size yet yields content. NameTwice and NoName reuse the good file
// under a repeated or an empty entry name.
INSTANTIATE_TEST_SUITE_P(Entries, ZipWriterRefuses,
                         ::testing::Values(BadEntryCase{"Missing", "@nothing-here", "helper", "nothing-here"},
                                           BadEntryCase{"Folder", "@folder", "helper", "is not a file"},
                                           // Reports no size, yet has content: longer than it was when opened.
                                           BadEntryCase{"ChangedWhileRead", "/proc/self/status", "status",
                                                        "changed while it was being read"},
                                           BadEntryCase{"TooLargeAlone", "@huge", "helper", "too large"},
                                           BadEntryCase{"TooLargeWithTheOthers", "@fills-up", "helper", "too large"},
                                           BadEntryCase{"NameTwice", "@LumoDeskly", "LumoDeskly", "twice"},
                                           BadEntryCase{"NoName", "@LumoDeskly", "", "needs a name"}),
                         [](const auto& tested) { return tested.param.name; });

// The names come back from an archive as written; any damage to its directory or end record
// makes it "no archive", never a read beyond what is there.
TEST(ZipDirectory, ReadsTheNamesBackAndRefusesDamagedArchives) {
    const std::string dir = testenv::MakeTempDir("zipdir");
    testenv::WriteFile(dir + "a", "first");
    testenv::WriteFile(dir + "b", "second");
    std::string archive, error;
    // The archive is built in memory, so the damages below edit copies of its bytes directly.
    ASSERT_TRUE(mail::BuildZipArchive({{dir + "a", "LumoDeskly"}, {dir + "b", "lumodeskly-fetch"}}, archive, &error))
        << error;
    const std::string path = dir + "test.zip";
    testenv::WriteFile(path, archive);
    std::vector<std::string> names;
    ASSERT_TRUE(mail::ReadZipEntryNames(path, names));
    EXPECT_EQ(names, (std::vector<std::string>{"LumoDeskly", "lumodeskly-fetch"}));

    // With no archive comment the end record is the last 22 bytes; its bytes 16 and 17 are the low
    // half of the central directory's offset, which is enough for this small archive.
    const std::size_t end = archive.size() - 22;
    const std::size_t central =
        static_cast<unsigned char>(archive[end + 16]) | static_cast<unsigned char>(archive[end + 17]) << 8;
    // Byte 15 of the end record is the top byte of the directory size, so 0x7F there claims over
    // two billion bytes; "no central header there" spoils the signature at the directory offset.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damages = {
        {"empty", [](std::string& z) { z.clear(); }},
        {"cut short", [](std::string& z) { z.pop_back(); }},
        {"a comment after the end record",
         [&](std::string& z) {
             // Byte 20 is the comment length; setting 3 and appending three bytes moves the end
             // record off the last 22 bytes, and the reader is expected to refuse this.
             z[end + 20] = 3;
             z += "abc";
         }},
        {"one entry more counted",
         [&](std::string& z) {
             // Bytes 8 and 10 hold the two entry counts; changing both keeps them equal to each
             // other but not to the directory.
             ++z[end + 8];
             ++z[end + 10];
         }},
        {"one entry less counted",
         [&](std::string& z) {
             --z[end + 8];
             --z[end + 10];
         }},
        {"a name running past the directory",
         [&](std::string& z) {
             // Offset 28 of a central header is its name length; 65535 makes the first name run
             // past the directory's end.
             z[central + 28] = '\xFF';
             z[central + 29] = '\xFF';
         }},
        {"a directory larger than the file", [&](std::string& z) { z[end + 15] = '\x7F'; }},
        {"no central header there", [&](std::string& z) { z[central] = 'X'; }},
    };
    // Each damage goes into a fresh copy, and the preset value shows that a refused archive leaves
    // the caller's vector untouched.
    for (const auto& [what, damage] : damages) {
        std::string damaged = archive;
        damage(damaged);
        testenv::WriteFile(path, damaged);
        names = {"left alone"};
        EXPECT_FALSE(mail::ReadZipEntryNames(path, names)) << what;
        EXPECT_EQ(names, std::vector<std::string>{"left alone"}) << what;
    }
    EXPECT_FALSE(mail::ReadZipEntryNames(dir + "nothing-here", names));
    EXPECT_FALSE(mail::ReadZipEntryNames(dir, names)) << "a folder";
}

TEST(ZipWriter, DosTimeOfALocalMoment) {
    const std::uint32_t v = mail::DosDateTime(testenv::LocalTime(2024, 3, 5, 13, 45, 31));
    // 2024 is kept as 44 years after 1980 from bit 9, then month 3 from bit 5 and day 5 below.
    EXPECT_EQ(v >> 16, (44u << 9) | (3u << 5) | 5u);
    // 13:45:31 packs hour 13 from bit 11, minute 45 from bit 5, and 31 / 2 = 15 two-second steps,
    // dropping the odd second.
    EXPECT_EQ(v & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
    // A time_t of 0 lies before 1980 in any time zone, so only the clamped date is checked: year
    // 0, month 1, day 1.
    EXPECT_EQ(mail::DosDateTime(0) >> 16, (0u << 9) | (1u << 5) | 1u) << "before 1980 is 1 January 1980";
}
