// The real program, packed the way a send packs it.
#include "mail/DebugStrip.h"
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
    // Each file travels without debug information, and only that is gone.
    const auto asMailed = [](const char* path) {
        std::string bytes = testenv::ReadFile(path);
        mail::StripDebugInformation(bytes);
        return bytes;
    };
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/LumoDeskly") == asMailed(DESKLY_EXECUTABLE));
    // The build puts the companions beside the program: they travel with it, flat.
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/" + platform::kFetchProgramName) == asMailed(DESKLY_FETCH_PROGRAM));
    EXPECT_TRUE(testenv::ReadFile(dir + "unpacked/" + platform::kSoundModuleName) == asMailed(DESKLY_SOUND_MODULE));
    for (const char* name : {"LumoDeskly", platform::kFetchProgramName, platform::kSoundModuleName}) {
        ziptest::Tool sections =
            ziptest::Run("readelf", {"-S", "-W", QString::fromStdString(dir + "unpacked/" + name)});
        ASSERT_EQ(sections.exitCode, 0) << sections.output;
        EXPECT_EQ(sections.output.find(".debug_"), std::string::npos) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "unpacked"), fs::directory_iterator()), 3);
    // The file's mode travels, so the program unpacked by unzip can run, and finds its
    // fetch helper, runnable too, next to itself.
    ziptest::Tool unzip =
        ziptest::Run("unzip", {"-q", QString::fromStdString(packed.path), "-d", QString::fromStdString(dir + "unzip")});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
    EXPECT_TRUE((fs::status(dir + "unzip/LumoDeskly").permissions() & fs::perms::owner_exec) != fs::perms::none);
    const std::string helper = platform::FindCompanion(platform::kFetchProgramName, dir + "unzip");
    EXPECT_EQ(helper, dir + "unzip/" + platform::kFetchProgramName);
    EXPECT_TRUE((fs::status(helper).permissions() & fs::perms::owner_exec) != fs::perms::none);
    // The program a friend unpacks runs.
    ziptest::Tool version = ziptest::Run(QString::fromStdString(dir + "unzip/LumoDeskly"), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Lumo Deskly 1.0\n");
}
