#include "mail/ProgramArchive.h"
#include "mail/ZipWriter.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Incompressible(std::size_t n) {
    std::string s(n, '\0');
    unsigned state = 12345;
    for (char& c : s) {
        state = state * 214013 + 2531011;
        c = static_cast<char>(state >> 16);
    }
    return s;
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

INSTANTIATE_TEST_SUITE_P(Inputs, ZipWriterOpens,
                         ::testing::Values(ZipCase{"Empty", ""}, ZipCase{"Small", "Lumo Deskly says hello.\n"},
                                           // More than one read block, and incompressible data.
                                           ZipCase{"SeveralBlocks", Incompressible(3 * mail::kZipReadBlock + 17)},
                                           ZipCase{"Repetitive", std::string(200000, 'L')}),
                         [](const auto& info) { return info.param.name; });

TEST(ZipWriter, AFileThatCannotBeReadLeavesNoArchive) {
    const std::string dir = testenv::MakeTempDir("zipmissing");
    std::string error;
    EXPECT_FALSE(mail::WriteZipArchive(dir + "nothing-here", "LumoDeskly", dir + "LumoDeskly.zip", &error));
    EXPECT_NE(error.find("nothing-here"), std::string::npos) << error;
    EXPECT_FALSE(mail::WriteZipArchive(dir, "LumoDeskly", dir + "LumoDeskly.zip", &error)) << "a folder is no file";
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(ZipWriter, DosTimeOfALocalMoment) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 31;
    t.tm_isdst = -1;
    const std::uint32_t v = mail::DosDateTime(std::mktime(&t));
    EXPECT_EQ(v >> 16, (44u << 9) | (3u << 5) | 5u);
    EXPECT_EQ(v & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
    EXPECT_EQ(mail::DosDateTime(0) >> 16, (0u << 9) | (1u << 5) | 1u) << "before 1980 is 1 January 1980";
}

TEST(ProgramArchive, ASecondSendReusesTheArchiveAndANewerProgramRebuildsIt) {
    const std::string dir = testenv::MakeTempDir("reuse");
    const std::string program = dir + "LumoDeskly";
    testenv::WriteFile(program, "version one");
    fs::create_directories(dir + "tmp");
    mail::PackedProgram packed;
    std::string error;
    ASSERT_TRUE(mail::PackProgram(program, dir + "tmp", packed, &error)) << error;

    // Reused as it is: a marker put into the archive stays.
    testenv::WriteFile(packed.path, "marker");
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(program, now - std::chrono::hours(1));
    fs::last_write_time(packed.path, now);
    ASSERT_TRUE(mail::PackProgram(program, dir + "tmp", packed, &error));
    EXPECT_EQ(testenv::ReadFile(packed.path), "marker");

    // An updated program is newer than the archive: it is packed again.
    testenv::WriteFile(program, "version two");
    fs::last_write_time(program, now + std::chrono::seconds(5));
    ASSERT_TRUE(mail::PackProgram(program, dir + "tmp", packed, &error)) << error;
    ziptest::Tool py = ziptest::PythonUnpack(packed.path, dir + "unpacked");
    ASSERT_EQ(py.exitCode, 0) << py.output;
    EXPECT_EQ(testenv::ReadFile(dir + "unpacked/LumoDeskly"), "version two");
}

TEST(ProgramArchive, NameIsTheProgramNameWithoutExtension) {
    EXPECT_EQ(mail::ArchiveName("/opt/lumo/LumoDeskly"), "LumoDeskly.zip");
    EXPECT_EQ(mail::ArchiveName("/opt/lumo/LumoDeskly.exe"), "LumoDeskly.zip");
}
