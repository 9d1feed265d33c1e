// The program packed with its companions from a prepared program folder, and when an archive
// from an earlier send is reused.
#include "mail/ProgramArchive.h"
#include "platform/Paths.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes, in order

// A program folder laid out as installed: the program in bin/, its private library folder
// where the program looks for it.
struct ProgramTree {
    std::string root;
    std::string programFolder;
    std::string libraryFolder;
    std::string program;
};

ProgramTree MakeProgramTree(const std::string& root) {
    ProgramTree t;
    t.root = root;
    t.programFolder = root + "bin/";
    t.libraryFolder =
        fs::path(t.programFolder + platform::PrivateLibraryRelativeFolder()).lexically_normal().string() + "/";
    t.program = t.programFolder + "LumoDeskly";
    fs::create_directories(t.programFolder);
    fs::create_directories(t.libraryFolder);
    // A small real executable stands in for the program.
    fs::copy_file("/usr/bin/true", t.program);
    return t;
}

void PutCompanion(const std::string& folder, const std::string& name) {
    testenv::WriteFile(folder + name, name + " in " + fs::path(folder).parent_path().filename().string());
    fs::permissions(folder + name, fs::perms(0755));
}

// The archive's entries in directory order with their bytes, as Python unpacks them into
// `folder`.
Entries Unpack(const std::string& archive, const std::string& folder) {
    ziptest::Tool listing = ziptest::PythonListing(archive);
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    ziptest::Tool py = ziptest::PythonUnpack(archive, folder);
    EXPECT_EQ(py.exitCode, 0) << py.output;
    Entries entries;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(0, line.find(' '));
        entries.emplace_back(name, testenv::ReadFile(folder + name));
    }
    return entries;
}

enum Place : unsigned { kNowhere = 0, kBeside = 1, kLibrary = 2 };

struct PackCase {
    const char* name;
    unsigned fetchAt;
    unsigned soundAt;
    Entries companions;  // expected after the program
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ProgramArchivePacks : public ::testing::TestWithParam<PackCase> {};

// Whatever the layout, the archive holds the program and the companions found for it, flat,
// so that the unpacked program finds each of them next to itself.
TEST_P(ProgramArchivePacks, TheProgramAndTheCompanionsFoundFlat) {
    const PackCase& c = GetParam();
    const std::string dir = testenv::MakeTempDir("packtree");
    const ProgramTree tree = MakeProgramTree(dir);
    for (auto [name, at] :
         {std::pair{platform::kFetchProgramName, c.fetchAt}, std::pair{platform::kSoundModuleName, c.soundAt}}) {
        if (at & kBeside) PutCompanion(tree.programFolder, name);
        if (at & kLibrary) PutCompanion(tree.libraryFolder, name);
    }
    fs::create_directories(dir + "tmp");
    mail::PackedProgram packed;
    std::string error;
    ASSERT_TRUE(mail::PackProgram(tree.program, dir + "tmp", packed, &error)) << error;
    EXPECT_EQ(packed.path, dir + "tmp/LumoDeskly.zip");

    Entries expected{{"LumoDeskly", testenv::ReadFile("/usr/bin/true")}};
    expected.insert(expected.end(), c.companions.begin(), c.companions.end());
    EXPECT_EQ(Unpack(packed.path, dir + "python/"), expected);

    // Unpacked by a friend, away from the prepared tree.
    const std::string unpacked = dir + "friend/LumoDeskly/";
    fs::create_directories(dir + "friend");
    ziptest::Tool unzip =
        ziptest::Run("unzip", {"-q", QString::fromStdString(packed.path), "-d", QString::fromStdString(unpacked)});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
    for (const auto& [name, bytes] : expected) {
        EXPECT_EQ(fs::status(unpacked + name).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << name;
        if (name != "LumoDeskly") {
            EXPECT_EQ(platform::FindCompanion(name, unpacked), unpacked + name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramArchivePacks,
    ::testing::Values(
        PackCase{"NoCompanions", kNowhere, kNowhere, {}},
        PackCase{
            "BesideTheProgram",
            kBeside,
            kBeside,
            {{"lumodeskly-fetch", "lumodeskly-fetch in bin"}, {"lumodeskly-sound.so", "lumodeskly-sound.so in bin"}}},
        PackCase{"Installed",
                 kLibrary,
                 kLibrary,
                 {{"lumodeskly-fetch", "lumodeskly-fetch in lumodeskly"},
                  {"lumodeskly-sound.so", "lumodeskly-sound.so in lumodeskly"}}},
        PackCase{"SoundModuleMissing", kLibrary, kNowhere, {{"lumodeskly-fetch", "lumodeskly-fetch in lumodeskly"}}},
        PackCase{"FetchHelperMissing", kNowhere, kBeside, {{"lumodeskly-sound.so", "lumodeskly-sound.so in bin"}}},
        PackCase{"BothPlacesTheLibraryWins",
                 kBeside | kLibrary,
                 kBeside,
                 {{"lumodeskly-fetch", "lumodeskly-fetch in lumodeskly"},
                  {"lumodeskly-sound.so", "lumodeskly-sound.so in bin"}}}),
    [](const auto& tested) { return tested.param.name; });

namespace {

struct ReuseCase {
    const char* name;
    // What happens between the first send and the second.
    void (*change)(const ProgramTree& tree, fs::file_time_type earlier);
    bool rebuilt;
    Entries expected;  // in the archive after the second send
};

void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

void Rewrite(const std::string& path, const std::string& bytes, fs::file_time_type when) {
    testenv::WriteFile(path, bytes);
    fs::last_write_time(path, when);
}

}  // namespace

class ProgramArchiveReuse : public ::testing::TestWithParam<ReuseCase> {};

// A second send reuses the archive only while each entry is the file packed now, by size and
// CRC-32; times say nothing, since a package manager keeps a program's build time.
TEST_P(ProgramArchiveReuse, ReusedOnlyWhileEachEntryIsTheFileAsItIsNow) {
    const ReuseCase& c = GetParam();
    const std::string dir = testenv::MakeTempDir("reuse");
    const ProgramTree tree = MakeProgramTree(dir);
    testenv::WriteFile(tree.program, "program one");
    testenv::WriteFile(tree.programFolder + platform::kFetchProgramName, "fetch one");
    fs::create_directories(dir + "tmp");
    mail::PackedProgram packed;
    std::string error;
    ASSERT_TRUE(mail::PackProgram(tree.program, dir + "tmp", packed, &error)) << error;
    // A time no new archive gets tells a reused archive from a rebuilt one.
    const auto marked = fs::file_time_type::clock::now() - std::chrono::hours(100);
    fs::last_write_time(packed.path, marked);

    c.change(tree, fs::file_time_type::clock::now() - std::chrono::hours(1000));
    ASSERT_TRUE(mail::PackProgram(tree.program, dir + "tmp", packed, &error)) << error;
    EXPECT_EQ(fs::last_write_time(packed.path) != marked, c.rebuilt);
    EXPECT_EQ(Unpack(packed.path, dir + "unpacked/"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ProgramArchiveReuse,
    ::testing::Values(
        ReuseCase{"NothingChanged",
                  [](const ProgramTree&, fs::file_time_type) {},
                  false,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch one"}}},
        ReuseCase{"TouchedOnly",
                  [](const ProgramTree& tree, fs::file_time_type) {
                      fs::last_write_time(tree.program, fs::file_time_type::clock::now() + std::chrono::hours(1));
                  },
                  false,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch one"}}},
        // An update installs a program of the same size, stamped with its older build time.
        ReuseCase{
            "UpdatedProgramWithAnOlderTime",
            [](const ProgramTree& tree, fs::file_time_type earlier) { Rewrite(tree.program, "program two", earlier); },
            true,
            {{"LumoDeskly", "program two"}, {"lumodeskly-fetch", "fetch one"}}},
        ReuseCase{
            "UpdatedProgramOfAnotherSize",
            [](const ProgramTree& tree, fs::file_time_type earlier) { Rewrite(tree.program, "program 2.0", earlier); },
            true,
            {{"LumoDeskly", "program 2.0"}, {"lumodeskly-fetch", "fetch one"}}},
        ReuseCase{"UpdatedCompanion",
                  [](const ProgramTree& tree, fs::file_time_type earlier) {
                      Rewrite(tree.programFolder + platform::kFetchProgramName, "fetch two", earlier);
                  },
                  true,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch two"}}},
        ReuseCase{"CompanionAppeared",
                  [](const ProgramTree& tree, fs::file_time_type earlier) {
                      Rewrite(tree.libraryFolder + platform::kSoundModuleName, "sound", earlier);
                  },
                  true,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch one"}, {"lumodeskly-sound.so", "sound"}}},
        ReuseCase{"CompanionWentAway",
                  [](const ProgramTree& tree, fs::file_time_type) {
                      fs::remove(tree.programFolder + platform::kFetchProgramName);
                  },
                  true,
                  {{"LumoDeskly", "program one"}}},
        // The same files found in another place make the same archive.
        ReuseCase{"CompanionMoved",
                  [](const ProgramTree& tree, fs::file_time_type) {
                      fs::rename(tree.programFolder + platform::kFetchProgramName,
                                 tree.libraryFolder + platform::kFetchProgramName);
                  },
                  false,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch one"}}},
        // Something else under the archive's name is not mailed.
        ReuseCase{"NotAnArchive",
                  [](const ProgramTree& tree, fs::file_time_type) {
                      testenv::WriteFile(tree.root + "tmp/LumoDeskly.zip", "not an archive");
                  },
                  true,
                  {{"LumoDeskly", "program one"}, {"lumodeskly-fetch", "fetch one"}}}),
    [](const auto& tested) { return tested.param.name; });

TEST(ProgramArchive, NameIsTheProgramNameWithoutExtension) {
    EXPECT_EQ(mail::ArchiveName("/opt/lumo/LumoDeskly"), "LumoDeskly.zip");
    EXPECT_EQ(mail::ArchiveName("/opt/lumo/LumoDeskly.exe"), "LumoDeskly.zip");
}
