// Where the program's companions are looked for: the installed layout (the private library
// folder relative to the program's folder), next to the program, and neither.
#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Where { Nowhere, Library, Program };

struct LookupCase {
    const char* name;
    bool fileInLibrary;
    bool folderInLibrary;  // a folder of the companion's name, which is no companion
    bool fileBesideProgram;
    Where found;
};

// An installed tree as the install rules lay it out, from CMake's own folders.
struct InstalledTree {
    std::string programFolder;
    std::string libraryFolder;
};

InstalledTree MakeTree(const std::string& root) {
    InstalledTree tree{root + DESKLY_TEST_BINDIR "/", root + DESKLY_TEST_PRIVATE_LIBRARY_DIR "/"};
    fs::create_directories(tree.programFolder);
    fs::create_directories(tree.libraryFolder);
    testenv::WriteFile(tree.programFolder + "LumoDeskly", "program");
    return tree;
}

}  // namespace

class CompanionLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CompanionLookup, FindsTheFirstRegularFileInOrder) {
    const LookupCase& c = GetParam();
    for (const char* name : platform::kCompanionNames) {
        const InstalledTree tree = MakeTree(testenv::MakeTempDir("companion"));
        if (c.fileInLibrary) testenv::WriteFile(tree.libraryFolder + name, "in the library");
        if (c.folderInLibrary) fs::create_directories(tree.libraryFolder + name);
        if (c.fileBesideProgram) testenv::WriteFile(tree.programFolder + name, "beside the program");
        const std::string expected = c.found == Where::Library   ? tree.libraryFolder + name
                                     : c.found == Where::Program ? tree.programFolder + name
                                                                 : std::string();
        EXPECT_EQ(platform::FindCompanion(name, tree.programFolder), expected) << name;
        // The folder may come with or without its trailing slash.
        std::string bare = tree.programFolder;
        bare.pop_back();
        EXPECT_EQ(platform::FindCompanion(name, bare), expected) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CompanionLookup,
                         ::testing::Values(LookupCase{"Installed", true, false, false, Where::Library},
                                           LookupCase{"BesideTheProgram", false, false, true, Where::Program},
                                           LookupCase{"BothThePrivateLibraryWins", true, false, true, Where::Library},
                                           LookupCase{"Neither", false, false, false, Where::Nowhere},
                                           LookupCase{"AFolderIsPassedOver", false, true, true, Where::Program},
                                           LookupCase{"OnlyAFolder", false, true, false, Where::Nowhere}),
                         [](const auto& tested) { return tested.param.name; });

TEST(CompanionLookup, CandidatesAreThePrivateLibraryThenTheProgramFolder) {
    const InstalledTree tree = MakeTree(testenv::MakeTempDir("candidates"));
    const std::vector<std::string> candidates =
        platform::CompanionCandidates(platform::kFetchProgramName, tree.programFolder);
    ASSERT_EQ(candidates.size(), 2u);
    // Normalised: the same file as the install rule's folder, without "..".
    EXPECT_EQ(candidates[0], fs::path(tree.libraryFolder + platform::kFetchProgramName).lexically_normal().string());
    EXPECT_EQ(candidates[0].find(".."), std::string::npos) << candidates[0];
    EXPECT_EQ(candidates[1], tree.programFolder + platform::kFetchProgramName);
    EXPECT_TRUE(platform::CompanionCandidates(platform::kFetchProgramName, "").empty());
}

// The running program's companions sit by the real executable, not by the folder the tests
// give the program for its data files.
TEST(CompanionLookup, TheRunningProgramLooksBesideItsOwnExecutable) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    ASSERT_NE(self.parent_path().string() + "/", platform::ModuleFolder()) << "the tests move the program's folder";
    EXPECT_EQ(platform::CompanionCandidates(platform::kSoundModuleName),
              platform::CompanionCandidates(platform::kSoundModuleName, self.parent_path().string()));
    EXPECT_EQ(platform::FindCompanion(self.filename().string()), self.string());
}
