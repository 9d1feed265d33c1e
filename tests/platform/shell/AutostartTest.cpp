/*
 * Tests the login autostart entry: where its desktop file goes, the text it holds, how its program
 * path is quoted, and how toggling it adds and removes one line in the uninstall list's [Files]
 * section. The fixture moves each test into a fresh working folder, because the list is read from
 * there. It also deletes the entry file before and after each test, so IsAutostartOn starts false.
 * InsertUninstallLine, RemoveUninstallLine, QuoteExecArgument and AutostartEntryText are also
 * tested on plain strings.
 */
#include "platform/shell/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QProcess>

#include <filesystem>

namespace {

// The uninstall list lives in the working folder; each test gets its own.
class AutostartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        folder_ = testenv::MakeTempDir("autostart");
        std::filesystem::current_path(folder_);
        std::filesystem::remove(platform::AutostartLinkPath());
    }
    void TearDown() override {
        std::filesystem::remove(platform::AutostartLinkPath());
        std::filesystem::current_path(old_);
    }
    static std::string List() { return testenv::ReadFile(platform::kUninstallList); }
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        // The next search starts one past each match, so overlapping matches are counted too.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    std::filesystem::path old_;
    std::string folder_;
};

// A list with both sections; turning autostart on puts the entry's line first under [Files].
const std::string kList = "[Files]\n/opt/deskly/LumoDeskly=<new>\n[Folders]\n/opt/deskly=<new>\n";

}  // namespace

TEST_F(AutostartFixture, TheEntryLivesInTheXdgAutostartFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(platform::AutostartLinkPath(), std::string(config) + "/autostart/Lumo Deskly.desktop");
    EXPECT_EQ(platform::UninstallLine(), platform::AutostartLinkPath() + "=<new>\n");
    // An empty XDG_CONFIG_HOME counts as unset, so the folder falls back to
    // HOME/.config/autostart.
    testenv::ScopedEnv noConfig("XDG_CONFIG_HOME", "");
    EXPECT_EQ(platform::AutostartFolder(), std::string(std::getenv("HOME")) + "/.config/autostart");
}

// Turning autostart off must give back the list byte for byte, and turning it on a second time
// must not add a second copy of the line.
TEST_F(AutostartFixture, OnOffOnLeavesExactlyOneLine) {
    testenv::WriteFile(platform::kUninstallList, kList);
    EXPECT_FALSE(platform::IsAutostartOn());
    platform::ToggleAutostart();
    EXPECT_TRUE(platform::IsAutostartOn());
    EXPECT_EQ(List(),
              "[Files]\n" + platform::UninstallLine() + "/opt/deskly/LumoDeskly=<new>\n[Folders]\n/opt/deskly=<new>\n");
    platform::ToggleAutostart();
    EXPECT_FALSE(platform::IsAutostartOn());
    EXPECT_EQ(List(), kList);
    platform::ToggleAutostart();
    EXPECT_TRUE(platform::IsAutostartOn());
    EXPECT_EQ(Count(List(), platform::UninstallLine()), 1u);
}

TEST_F(AutostartFixture, TheEntryStartsThisProgram) {
    platform::ToggleAutostart();
    const std::string entry = testenv::ReadFile(platform::AutostartLinkPath());
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Lumo Deskly\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=" + platform::QuoteExecArgument(platform::ModulePath()) + "\n"), std::string::npos);
    // A removed program is skipped at login, not started and failed.
    EXPECT_NE(entry.find("\nTryExec=" + platform::ModulePath() + "\n"), std::string::npos);
    EXPECT_NE(entry.find("Comment=" + platform::ApplicationName() + "\n"), std::string::npos);
    // With no uninstall list in the working folder, turning autostart on writes the entry but
    // creates no list.
    EXPECT_FALSE(platform::FileExists(platform::kUninstallList));  // no list: none is made
}

// Inside Exec's double quotes, $, backtick, double quote and backslash each get a backslash, and
// the desktop file's string escaping then doubles every backslash. So $ becomes \\$ and one
// backslash becomes four, while % is doubled as a field-code escape.
TEST(AutostartEntry, ExecQuotingSurvivesAwkwardPaths) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/deskly/LumoDeskly", "\"/opt/deskly/LumoDeskly\""},
        {"/home/a b/Lumo Deskly", "\"/home/a b/Lumo Deskly\""},
        {"/x/$HOME/`id`/\"q\"", "\"/x/\\\\$HOME/\\\\`id\\\\`/\\\\\"q\\\\\"\""},
        {"/x/100%/y", "\"/x/100%%/y\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::QuoteExecArgument(c.path), c.exec) << c.path;
}

// The entry, with its TryExec, is what the desktop's own validator accepts, for any path.
TEST(AutostartEntry, TryExecNamesTheProgramAndTheEntryValidates) {
    struct Case {
        const char* path;
        const char* tryExec;
    } cases[] = {
        {"/opt/deskly/LumoDeskly", "/opt/deskly/LumoDeskly"},
        {"/home/a b/Lumo Deskly", "/home/a b/Lumo Deskly"},
        {"/x/back\\slash", "/x/back\\\\slash"},
        {"/x/100%/$y", "/x/100%/$y"},
    };
    // TryExec is a plain string value, so only backslashes are doubled while % and $ stay as they
    // are. desktop-file-validate must be on PATH and must exit with 0 for each entry.
    for (const Case& c : cases) {
        const std::string entry = platform::AutostartEntryText(c.path, "LumoDeskly");
        EXPECT_NE(entry.find(std::string("\nTryExec=") + c.tryExec + "\n"), std::string::npos) << entry;
        const std::string file = testenv::MakeTempDir("entry") + "Lumo Deskly.desktop";
        testenv::WriteFile(file, entry);
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start("desktop-file-validate", {QString::fromStdString(file)});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << c.path << ": " << validate.readAll().toStdString();
    }
}

// The line goes straight after the [Files] header and ends in \n even when the header ends in
// \r\n; a header at the very end first gets its own \n. With no header, or with the line already
// present, the text is unchanged and the call returns false.
TEST(UninstallList, LineRules) {
    const std::string line = "/c/autostart/Lumo Deskly.desktop=<new>\n";
    struct Case {
        const char* name;
        std::string before;
        bool inserted;
        std::string after;
    } cases[] = {
        {"after the header", "x\n[Files]\na=<new>\n", true, "x\n[Files]\n" + line + "a=<new>\n"},
        {"header with CR LF", "[Files]\r\na=<new>\r\n", true, "[Files]\r\n" + line + "a=<new>\r\n"},
        {"header at the end", "[Files]", true, "[Files]\n" + line},
        {"no header", "[Folders]\n", false, "[Folders]\n"},
        {"already there", "[Files]\n" + line, false, "[Files]\n" + line},
    };
    for (Case& c : cases) {
        std::string text = c.before;
        EXPECT_EQ(platform::InsertUninstallLine(text, line), c.inserted) << c.name;
        EXPECT_EQ(text, c.after) << c.name;
    }
    std::string twice = "[Files]\n" + line + "b\n" + line;
    EXPECT_TRUE(platform::RemoveUninstallLine(twice, line));
    // RemoveUninstallLine drops only the first copy and returns false when there is none.
    EXPECT_EQ(twice, "[Files]\nb\n" + line);  // only the first occurrence goes
    EXPECT_FALSE(platform::RemoveUninstallLine(twice = "[Files]\n", line));
}

// Without a [Files] section the entry still toggles, but the list is never rewritten.
TEST_F(AutostartFixture, AListWithoutFilesSectionIsLeftAlone) {
    testenv::WriteFile(platform::kUninstallList, "[Folders]\n/opt=<new>\n");
    platform::ToggleAutostart();
    EXPECT_TRUE(platform::IsAutostartOn());
    EXPECT_EQ(List(), "[Folders]\n/opt=<new>\n");
    platform::ToggleAutostart();
    EXPECT_FALSE(platform::IsAutostartOn());
}
