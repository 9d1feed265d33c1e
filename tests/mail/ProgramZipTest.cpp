// The real program, packed the way a send packs it.
#include "mail/ProgramArchive.h"
#include "platform/Paths.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ZipWriter, PacksTheProgramItself) {
    const std::string dir = testenv::MakeTempDir("zipprog");
    mail::PackedProgram packed;
    std::string error;
    ASSERT_TRUE(mail::PackProgram(DESKLY_EXECUTABLE, dir, packed, &error)) << error;
    EXPECT_EQ(packed.displayName, "LumoDeskly.zip");
    EXPECT_EQ(packed.path, dir + "LumoDeskly.zip");
    EXPECT_EQ(ziptest::UnzipTest(packed.path).exitCode, 0);
    ziptest::Tool py = ziptest::PythonUnpack(packed.path, dir + "unpacked");
    ASSERT_EQ(py.exitCode, 0) << py.output;
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/LumoDeskly") == testenv::ReadFile(DESKLY_EXECUTABLE));
    // The build puts the companions beside the program: they travel with it, flat.
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/" + platform::kFetchProgramName) ==
                testenv::ReadFile(DESKLY_FETCH_PROGRAM));
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/" + platform::kSoundModuleName) ==
                testenv::ReadFile(DESKLY_SOUND_MODULE));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "unpacked"), fs::directory_iterator()), 3);
    // The file's mode travels, so the program unpacked by unzip can run, and finds its
    // fetch helper, runnable too, next to itself.
    ziptest::Tool unzip = ziptest::Run("unzip", {"-q", QString::fromStdString(packed.path), "-d", QString::fromStdString(dir + "unzip")});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
    EXPECT_TRUE((fs::status(dir + "unzip/LumoDeskly").permissions() & fs::perms::owner_exec) != fs::perms::none);
    const std::string helper = platform::FindCompanion(platform::kFetchProgramName, dir + "unzip");
    EXPECT_EQ(helper, dir + "unzip/" + platform::kFetchProgramName);
    EXPECT_TRUE((fs::status(helper).permissions() & fs::perms::owner_exec) != fs::perms::none);
}
