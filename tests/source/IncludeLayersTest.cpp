// The product's includes against the layer table of docs/ARCHITECTURE.md, and the check
// itself on a small tree with wrong includes planted in it.
#include "tests/source/IncludeLayers.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using sourcecheck::FolderKind;
using sourcecheck::LayerFolder;

// Root of the checked-out sources, given to the test by the build as a macro.
const std::filesystem::path kRoot = DESKLY_SOURCE_DIR;

// EXPECT rather than ASSERT lets the failed parse be recorded while still returning the rows read
// so far; callers that need rows check for them.
std::vector<LayerFolder> ArchitectureTable() {
    std::vector<LayerFolder> table;
    std::string error;
    EXPECT_TRUE(
        sourcecheck::ParseLayerTable(testenv::ReadFile((kRoot / "docs/ARCHITECTURE.md").string()), table, error))
        << error;
    return table;
}

TEST(Source, IncludesFollowLayers) {
    const auto table = ArchitectureTable();
    ASSERT_FALSE(table.empty());
    std::string report;
    // All violations go into one string, so a single failure message shows every wrong include at
    // once.
    for (const auto& v : sourcecheck::CheckIncludes(kRoot, table)) report += sourcecheck::Describe(v) + "\n";
    EXPECT_EQ(report, "") << "includes against the layer table of docs/ARCHITECTURE.md";
}

// The build's link lines, as CMake has them, against the same table.
TEST(Source, LinksFollowLayers) {
    const auto table = ArchitectureTable();
    // The link lines come from a file the build writes, named by the DESKLY_PRODUCT_LINKS macro.
    const std::string links = testenv::ReadFile(DESKLY_PRODUCT_LINKS);
    // Checks that the file holds a known target line and a target line with no links, so an empty
    // or wrong file cannot pass the check below.
    ASSERT_NE(links.find("deskly_puzzle_ui puzzle/ui "), std::string::npos) << links;
    ASSERT_NE(links.find("deskly_platform platform\n"), std::string::npos) << links;
    std::string report;
    for (const auto& v : sourcecheck::CheckLinks(table, links)) report += v + "\n";
    EXPECT_EQ(report, "") << "links against the layer table of docs/ARCHITECTURE.md";
}

// The table names every product folder that holds code, so nothing escapes the check.
TEST(Source, TheLayerTableNamesEveryProductFolder) {
    const auto table = ArchitectureTable();
    std::set<std::string> named;
    for (const auto& row : table) named.insert(row.folder);
    for (const char* folder : {"platform", "platform/ui", "platform/shell", "image", "app", "organiser", "online",
                               "mail", "puzzle", "skin", "organiser/ui", "mail/ui", "puzzle/ui", "board", "app/main"})
        EXPECT_TRUE(named.count(folder)) << folder;
    // Every row must name an existing folder, so a renamed or removed folder makes the table fail
    // here.
    for (const auto& row : table) EXPECT_TRUE(std::filesystem::is_directory(kRoot / row.folder)) << row.folder;
    // The direction the build relies on, read from the document.
    auto layer = [&](const std::string& folder) { return sourcecheck::FolderOf(table, folder + "/x.h")->layer; };
    EXPECT_LT(layer("platform"), layer("image"));
    EXPECT_EQ(layer("image"), layer("app"));
    EXPECT_LT(layer("app"), layer("organiser"));
    EXPECT_LT(layer("puzzle"), layer("skin"));
    EXPECT_LT(layer("skin"), layer("puzzle/ui"));
    EXPECT_LT(layer("puzzle/ui"), layer("board"));
    EXPECT_LT(layer("board"), layer("app/main"));
    // "platform/shell/linux" has no row and resolves to platform/shell, so this checks that
    // platform/shell shares the layer of platform.
    EXPECT_EQ(layer("platform/shell/linux"), layer("platform"));
}

TEST(IncludeCheck, ReportsEachWrongIncludeWithFileAndLine) {
    const std::filesystem::path root = testenv::MakeTempDir("tree");
    // Windows and mixed rows on layer 1 next to logic rows, plus nested rows, exercise both the
    // kind rule and the longest-prefix lookup.
    const std::vector<LayerFolder> table = {{"base", 1, FolderKind::Logic},       {"base/ui", 1, FolderKind::Windows},
                                            {"base/shell", 1, FolderKind::Mixed}, {"core", 2, FolderKind::Logic},
                                            {"core/ui", 3, FolderKind::Windows},  {"top", 4, FolderKind::Windows}};
    for (const char* folder : {"base/ui", "base/shell", "core/ui", "core/deep", "top"})
        std::filesystem::create_directories(root / folder);
    testenv::WriteFile((root / "core/Logic.cpp").string(),
                       "#include \"core/Logic.h\"\n"          // its own folder
                       "#include \"base/Files.h\"\n"          // below
                       "#include \"base/shell/Mail.h\"\n"     // a shell service's interface
                       "#include \"Sibling.h\"\n"             // beside it
                       "#include <QWidget>\n"                 // not a quoted include
                       "  #  include \"core/ui/Window.h\"\n"  // its own ui/
                       "#include \"base/ui/Box.h\"\n"         // a window folder of a lower layer
                       "#include \"top/Board.h\"\n"           // above
                       "#include \"tests/Helper.h\"\n");      // no product folder
    // core/deep has no row, so the file counts as core, and its include of layer 4 is reported
    // against layer 2.
    testenv::WriteFile((root / "core/deep/Nested.h").string(), "#include \"top/Board.h\"\n");
    // Passes: top (layer 4, windows) may include lower layers of any kind, and "Board.h" resolves
    // to top/Board.h.
    testenv::WriteFile((root / "top/Board.cpp").string(),
                       "#include \"core/ui/Window.h\"\n#include \"base/ui/Box.h\"\n#include \"Board.h\"\n");
    // Passes: the rule on windows folders applies only to logic folders, and this file is in a
    // mixed one.
    testenv::WriteFile((root / "base/shell/Tray.cpp").string(), "#include \"base/ui/Box.h\"\n");
    // A .txt file is not searched, so its include is never reported.
    testenv::WriteFile((root / "core/notes.txt").string(), "#include \"top/Board.h\"\n");

    std::vector<std::string> found;
    for (const auto& v : sourcecheck::CheckIncludes(root, table)) found.push_back(sourcecheck::Describe(v));
    // Files are checked in sorted order, and "core/Logic.cpp" sorts before "core/deep/Nested.h"
    // because 'L' comes before 'd'. base/shell/Tray.cpp, found from two rows, appears once and
    // reports nothing.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "core/Logic.cpp:6: includes \"core/ui/Window.h\": core/ui (layer 3) is above core (layer 2)",
                         "core/Logic.cpp:7: includes \"base/ui/Box.h\": core is logic and base/ui is windows",
                         "core/Logic.cpp:8: includes \"top/Board.h\": top (layer 4) is above core (layer 2)",
                         "core/Logic.cpp:9: includes \"tests/Helper.h\": it is in none of the folders of the layer "
                         "table",
                         "core/deep/Nested.h:1: includes \"top/Board.h\": top (layer 4) is above core (layer 2)",
                     }));
}

TEST(IncludeCheck, ReportsEachWrongLink) {
    const std::vector<LayerFolder> table = {{"base", 1, FolderKind::Logic},
                                            {"base/ui", 1, FolderKind::Windows},
                                            {"core", 2, FolderKind::Logic},
                                            {"top", 3, FolderKind::Windows}};
    const std::string links =
        "base_lib base\n"
        "core_lib core base_lib:base\n"
        "fetch core/fetch base_lib:base\n"         // a folder below a row belongs to it
        "core_bad core base_ui:base/ui top:top\n"  // a window library of a lower layer; a higher layer
        "stray tools core_lib:core\n"              // a target outside the table
        "top top core_lib:core base_ui:base/ui other:elsewhere\n";
    // Passes for base_lib, core_lib and fetch (core/fetch resolves to core), and for top's links
    // to layers 2 and 1, since a windows folder may link lower layers of either kind.
    EXPECT_EQ(sourcecheck::CheckLinks(table, links),
              (std::vector<std::string>{
                  "core_bad (core) links base_ui (base/ui): core is logic and base/ui is windows",
                  "core_bad (core) links top (top): layer 3 is above layer 2",
                  "stray (tools) links core_lib (core): tools is in none of the folders of the layer table",
                  "top (top) links other (elsewhere): elsewhere is in none of the folders of the layer table",
              }));
}

TEST(IncludeCheck, TheTableIsReadFromItsHeaderToItsEnd) {
    struct Case {
        const char* markdown;
        bool ok;
        std::size_t rows;
    } cases[] = {
        {"text\n\n| Folder | Layer | Kind |\n|---|---:|---|\n| `a` | 1 | logic |\n| `a/ui` | 2 | windows |\n\n"
         "| Folder | Layer | Kind |\n|---|---|---|\n| `b` | 1 | logic |\n",
         true, 2},
        {"| Folder | Layer | Kind |\r\n|---|---|---|\r\n| `a` | 1 | mixed |\r\n", true, 1},
        {"| Name | Layer | Kind |\n|---|---|---|\n| `a` | 1 | logic |\n", false, 0},
        {"| Folder | Layer | Kind |\n|---|---|---|\n| `a` | one | logic |\n", false, 0},
        {"| Folder | Layer | Kind |\n|---|---|---|\n| `a` | 1x | logic |\n", false, 0},
        {"| Folder | Layer | Kind |\n|---|---|---|\n| `a` | 1 | widgets |\n", false, 0},
        {"| Folder | Layer | Kind |\n|---|---|---|\n", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<LayerFolder> table;
        std::string error;
        // Each case either succeeds with the given row count or fails with a non-empty message.
        EXPECT_EQ(sourcecheck::ParseLayerTable(c.markdown, table, error), c.ok) << c.markdown;
        if (c.ok) {
            EXPECT_EQ(table.size(), c.rows) << c.markdown;
        } else {
            EXPECT_FALSE(error.empty()) << c.markdown;
        }
    }
    std::vector<LayerFolder> table;
    std::string error;
    ASSERT_TRUE(sourcecheck::ParseLayerTable(cases[0].markdown, table, error));
    EXPECT_EQ(table[1].folder, "a/ui");
    EXPECT_EQ(table[1].layer, 2);
    EXPECT_EQ(table[1].kind, FolderKind::Windows);
    // The longest folder wins; a folder is not its own prefix's sibling.
    EXPECT_EQ(sourcecheck::FolderOf(table, "a/ui/X.h")->folder, "a/ui");
    EXPECT_EQ(sourcecheck::FolderOf(table, "a/uix/X.h")->folder, "a");
    // "ab" only begins with "a" and has no slash after it, so no row holds it.
    EXPECT_FALSE(sourcecheck::FolderOf(table, "ab/X.h"));
}

}  // namespace
