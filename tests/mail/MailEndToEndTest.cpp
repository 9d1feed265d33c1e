// The real program on a real X display mails itself through a stand-in xdg-email, or
// falls back to a stand-in xdg-open, chosen from the board's menu.
#include "mail/DebugStrip.h"
#include "platform/Paths.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testenv::ChooseFromMenu;
using testenv::FindWindow;
using testenv::RunTool;
using testenv::WaitUntil;
using testenv::WindowGeometry;

// Stand-ins that write their arguments, each ended by a NUL byte, to "<name>.args" beside them.
// A slow mail program writes its process id to "xdg-email.pid" and stays 40 s.
std::string FakeTools(bool withMail, bool slowMail = false) {
    const std::string dir = testenv::MakeTempDir("bin");
    std::vector<std::string> tools{"xdg-open"};
    if (withMail) tools.push_back("xdg-email");
    for (const std::string& tool : tools) {
        testenv::WriteFile(
            dir + tool,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + dir + tool +
                ".args.part\"\n/bin/mv \"" + dir + tool + ".args.part\" \"" + dir + tool + ".args\"\n" +
                (slowMail && tool == "xdg-email" ? "echo $$ > \"" + dir + "pid.part\"\n/bin/mv \"" + dir +
                                                       "pid.part\" \"" + dir + "xdg-email.pid\"\nexec /bin/sleep 40\n"
                                                 : std::string()));
        fs::permissions(dir + tool, fs::perms::owner_all);
    }
    return dir;
}

std::vector<std::string> Args(const std::string& file) {
    std::vector<std::string> args;
    std::string all = testenv::ReadFile(file);
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(all.substr(start, end - start));
    return args;
}

class Board {
public:
    Board(const char* lang, bool withMail, bool slowMail = false)
        : inst_(DESKLY_EXECUTABLE), bin_(FakeTools(withMail, slowMail)) {
        // No content server: nothing leaves the machine.
        inst_.SetProfileString("CLumoDesklyDlg", "strContentServer", "http://127.0.0.1:9");
        QProcessEnvironment env = inst_.Environment(lang, "");
        env.insert("PATH", QString::fromStdString(bin_));
        inst_.Start(process_, env);
        id_ = RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Lumo Deskly 1.0$"}, 20000)
                  .split('\n')
                  .first()
                  .trimmed();
    }
    ~Board() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished(5000);
    }
    bool Up() const { return !id_.isEmpty(); }
    // Ends the program; true once it has exited, so nothing it started can still be on its way.
    bool Stop() {
        process_.terminate();
        return process_.waitForFinished(15000);
    }
    QRect Geometry() const { return testenv::WindowGeometry(id_); }
    const testenv::Installation& Inst() const { return inst_; }
    std::string Bin() const { return bin_; }

private:
    testenv::Installation inst_;
    std::string bin_;
    QProcess process_;
    QString id_;
};

// Opens the send dialog from the menu; its window id.
QString OpenSendDialog(const Board& board, const char* title) {
    QString dialog;
    ChooseFromMenu(board.Geometry(), "s", [&] { return !(dialog = FindWindow(title)).isEmpty(); });
    return dialog;
}

void TypeInto(const QString& window, const char* text) {
    RunTool("xdotool", {"windowactivate", "--sync", window});
    // Keys reach the field once the dialog is drawn.
    const QRect area = WindowGeometry(window);
    WaitUntil([&] { return !testenv::Flat(testenv::Screenshot().copy(area)); });
    RunTool("xdotool", {"type", "--delay", "20", text});
}

}  // namespace

TEST(MailEndToEnd, TheMenuItemMailsTheProgramToBothFriends) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Board board("de_DE.UTF-8", true);
    ASSERT_TRUE(board.Up());

    QString dialog = OpenSendDialog(board, "^Sende mich an einen Freund...$");
    ASSERT_FALSE(dialog.isEmpty()) << "the menu item opens the dialog";
    TypeInto(dialog, "anna@example.com;ben@example.com");
    RunTool("xdotool", {"key", "Return"});

    // The progress window reaches its last step ("Fertig !") before the send ends.
    EXPECT_TRUE(WaitUntil([] { return !FindWindow("^Verschicke Amigolo \\[100%\\]$").isEmpty(); }, 60000));
    const std::string record = board.Bin() + "xdg-email.args";
    ASSERT_TRUE(testenv::WaitForFile(record, 60));
    EXPECT_TRUE(WaitUntil([] { return FindWindow("^Verschicke Amigolo").isEmpty(); }, 10000))
        << "the progress window goes";

    const std::vector<std::string> args = Args(record);
    ASSERT_GE(args.size(), 9u);
    EXPECT_EQ(args[0], "--utf8");
    EXPECT_EQ(args[1], "--subject");
    EXPECT_EQ(args[2], "Lumo Deskly 1.0");
    EXPECT_EQ(args[3], "--body");
    EXPECT_NE(args[4].find("---------------\nDieses Board wurde exklusiv f\xc3\xbcr Lumo entwickelt."),
              std::string::npos)
        << args[4];
    EXPECT_NE(args[4].find("Viel Spa\xc3\x9f damit!"), std::string::npos);
    EXPECT_EQ(args[5], "--attach");
    EXPECT_EQ(args[6], board.Inst().CacheFolder() + "LumoDeskly.zip");
    EXPECT_EQ(std::vector<std::string>(args.begin() + 7, args.end()),
              (std::vector<std::string>{"anna@example.com", "ben@example.com"}));

    const std::string unpacked = testenv::MakeTempDir("unpacked");
    ziptest::Tool py = ziptest::PythonUnpack(args[6], unpacked);
    ASSERT_EQ(py.exitCode, 0) << py.output;
    // The program and its helper as they run, without their debug information.
    const auto asMailed = [&](const std::string& name) {
        std::string bytes = testenv::ReadFile(board.Inst().ProgramFolder() + name);
        mail::StripDebugInformation(bytes);
        return bytes;
    };
    EXPECT_TRUE(testenv::ReadFile(unpacked + "LumoDeskly") == asMailed("LumoDeskly"))
        << "the archive unpacks to the program";
    EXPECT_TRUE(fs::exists(unpacked + platform::kFetchProgramName)) << "the fetch helper travels along";
    EXPECT_TRUE(testenv::ReadFile(unpacked + platform::kFetchProgramName) == asMailed(platform::kFetchProgramName))
        << "as the program has it";
    EXPECT_FALSE(fs::exists(board.Bin() + "xdg-open.args"));
}

TEST(MailEndToEnd, WithoutXdgEmailTheMailtoLinkOpens) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Board board("en_US.UTF-8", false);
    ASSERT_TRUE(board.Up());
    const std::string record = board.Bin() + "xdg-open.args";
    ASSERT_TRUE(ChooseFromMenu(board.Geometry(), "s", [&] { return fs::exists(record); }));
    EXPECT_EQ(Args(record), std::vector<std::string>{"mailto:?subject=Lumo%20Deskly%201.0"});
    EXPECT_TRUE(FindWindow("^Send me to a friend...$").isEmpty()) << "no dialog without a mail system";
}

TEST(MailEndToEnd, CancelSendsNothingAndOpensNothing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Board board("en_US.UTF-8", true);
    ASSERT_TRUE(board.Up());
    QString dialog = OpenSendDialog(board, "^Send me to a friend...$");
    ASSERT_FALSE(dialog.isEmpty());
    TypeInto(dialog, "anna@example.com");
    RunTool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(WaitUntil([] { return FindWindow("^Send me to a friend...$").isEmpty(); }, 5000));
    // A quiet time on purpose: nothing may come up in the time a send would take to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(FindWindow("^Send Amigolo").isEmpty());
    // Whatever a cancel might still have started would be done once the program has ended.
    ASSERT_TRUE(board.Stop());
    EXPECT_FALSE(fs::exists(board.Bin() + "xdg-email.args"));
    EXPECT_FALSE(fs::exists(board.Bin() + "xdg-open.args"));
}

// A double click on Cancel closes the dialog with its first click; the second lands on the
// board below, which must not take it for a double click of its own (no brand page).
TEST(MailEndToEnd, ADoubleClickOnCancelClosesTheDialogAndOpensNothing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Board board("en_US.UTF-8", true);
    ASSERT_TRUE(board.Up());
    QString dialog = OpenSendDialog(board, "^Send me to a friend...$");
    ASSERT_FALSE(dialog.isEmpty());
    // Where the dialog's own window lies on the screen, as the X server has it.
    const QString info = RunTool("xwininfo", {"-id", dialog});
    auto value = [&](const char* key) {
        return QRegularExpression(QString("%1:\\s*(-?\\d+)").arg(key)).match(info).captured(1).toInt();
    };
    const QRect area(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    WaitUntil([&] { return !testenv::Flat(testenv::Screenshot().copy(area)); });
    ASSERT_TRUE(board.Geometry().contains(area.center())) << "the dialog lies over the board";
    // Cancel is the last button, at the bottom right of the dialog.
    const QPoint cancel = area.bottomRight() - QPoint(50, 24);
    RunTool("xdotool", {"mousemove", "--sync", QString::number(cancel.x()), QString::number(cancel.y())});
    RunTool("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(WaitUntil([] { return FindWindow("^Send me to a friend...$").isEmpty(); }, 5000));
    // A quiet time on purpose: a brand page opened by mistake would be on its way by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(board.Stop());
    EXPECT_FALSE(fs::exists(board.Bin() + "xdg-open.args"));
    EXPECT_FALSE(fs::exists(board.Bin() + "xdg-email.args"));
}

// A mail program that takes its time does not hold the program's end: SIGTERM during the
// hand-over ends the program at once (well within the hand-over's 30 s), the progress window
// with it, and the mail program goes on by itself.
TEST(MailEndToEnd, EndingDuringASlowHandOverEndsAtOnce) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Board board("en_US.UTF-8", true, true);
    ASSERT_TRUE(board.Up());
    QString dialog = OpenSendDialog(board, "^Send me to a friend...$");
    ASSERT_FALSE(dialog.isEmpty());
    TypeInto(dialog, "anna@example.com");
    RunTool("xdotool", {"key", "Return"});
    const std::string pidFile = board.Bin() + "xdg-email.pid";
    ASSERT_TRUE(testenv::WaitForFile(pidFile, 60)) << "the hand-over started";
    ASSERT_TRUE(WaitUntil([] { return !FindWindow("^Send Amigolo \\[80%\\]$").isEmpty(); }, 10000));
    const int mailProgram = std::stoi(testenv::ReadFile(pidFile));

    EXPECT_TRUE(board.Stop()) << "the program ended without waiting for the mail program";
    EXPECT_TRUE(FindWindow("^Send Amigolo").isEmpty());
    EXPECT_FALSE(testenv::ProcessEnded(mailProgram)) << "the mail program goes on by itself";
    ::kill(mailProgram, SIGKILL);
}
