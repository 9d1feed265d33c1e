// The real executable as processes: single instance, the launch counter, crash recovery,
// what it maps and the fetch helper it runs.
#include "platform/Paths.h"
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testenv::Installation;

// A second start that must be refused: on the display it shows one box with the given
// caption, which the user closes with Enter; then it ends.
void StartRefused(const Installation& inst, QProcess& second, const char* lang, const char* caption) {
    inst.Start(second, inst.Environment(lang, ""));
    const QString box = testenv::WaitForProcessWindow(second.processId(), caption);
    ASSERT_FALSE(box.isEmpty()) << "no box captioned " << caption;
    testenv::RunTool("xdotool", {"windowactivate", "--sync", box, "key", "Return"});
    ASSERT_TRUE(second.waitForFinished(15000));
}

void Terminate(QProcess& p) {
    p.terminate();  // SIGTERM ends the board's loop like a logoff
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace

TEST(Process, SecondStartShowsOnlyTheAlreadyRunningMessageInGerman) {
    Installation inst(DESKLY_EXECUTABLE);
    QProcess first;
    inst.Start(first, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    auto profileTime = fs::last_write_time(inst.ProfilePath());

    QProcess second;
    StartRefused(inst, second, "de_DE.UTF-8", "Warnung");
    EXPECT_EQ(second.exitCode(), 0);
    // The refused start wrote nothing to the profile.
    EXPECT_EQ(inst.LaunchCount(), 1);
    EXPECT_EQ(fs::last_write_time(inst.ProfilePath()), profileTime);
    // The first instance is untouched and still running.
    EXPECT_EQ(first.state(), QProcess::Running);
    Terminate(first);
}

TEST(Process, EnglishUserGetsTheEnglishMessage) {
    Installation inst(DESKLY_EXECUTABLE);
    QProcess first;
    inst.Start(first, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    QProcess second;
    StartRefused(inst, second, "fr_FR.UTF-8", "Warning");
    EXPECT_EQ(second.exitCode(), 0);
    Terminate(first);
}

TEST(Process, LaunchCounterCountsSuccessfulStartsAndACrashBlocksNothing) {
    Installation inst(DESKLY_EXECUTABLE);
    QProcess run;
    inst.Start(run, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    Terminate(run);

    QProcess crashed;
    inst.Start(crashed, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(2));
    crashed.kill();  // SIGKILL: no clean-up at all
    ASSERT_TRUE(crashed.waitForFinished(10000));

    QProcess next;
    inst.Start(next, inst.Environment("en_US.UTF-8", ""));
    ASSERT_TRUE(inst.WaitForLaunchCount(3));
    EXPECT_EQ(next.state(), QProcess::Running);
    // The board comes up and no refusal is shown: the lock died with the killed process.
    ASSERT_FALSE(testenv::WaitForProcessWindow(next.processId(), "Lumo Deskly 1.0").isEmpty());
    for (const QString& id : testenv::ProcessWindows(next.processId())) EXPECT_NE(testenv::WindowName(id), "Warning");
    Terminate(next);
    EXPECT_EQ(inst.LaunchCount(), 3);
}

// The damaged-file message at start-up is a modal box: the end of the session (SIGTERM)
// must close it and run the normal shutdown, which stores the position and keeps the data.
TEST(Process, SigtermWhileAStartUpMessageIsOpenEndsTheProgramWithEverythingSaved) {
    Installation inst(DESKLY_EXECUTABLE);
    const std::string notes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
        "<DATABASE><ENTRY _id_=\"4\" date=\"1/2/2003\" text=\"keep me\" wndX=\"7\" wndY=\"9\"/></DATABASE>";
    testenv::WriteFile(inst.ProgramFolder() + "LumoDeskly_Notes", notes);
    testenv::WriteFile(inst.ProgramFolder() + "LumoDeskly_Timer", "<DATABASE><ENTRY _id_=");
    QProcess run;
    inst.Start(run, inst.Environment("en_US.UTF-8", ""));
    // The box is on the screen, its loop running: a window under the program's title that
    // is not the 517 x 407 board.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            for (const QString& id : testenv::ProcessWindows(run.processId()))
                if (testenv::WindowName(id) == "Lumo Deskly 1.0" &&
                    testenv::WindowGeometry(id).size() != QSize(517, 407))
                    return true;
            return false;
        },
        30000));
    ASSERT_EQ(run.state(), QProcess::Running);
    Terminate(run);
    EXPECT_NE(testenv::ReadFile(inst.ProfilePath()).find("WndX="), std::string::npos) << "the shutdown did not run";
    EXPECT_NE(testenv::ReadFile(inst.ProgramFolder() + "LumoDeskly_Notes").find("text=\"keep me\""), std::string::npos);
    // The board never painted, and the start counts all the same.
    EXPECT_EQ(inst.LaunchCount(), 1);
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(inst.ProgramFolder()))
        keptAside |= e.path().filename().string().rfind("LumoDeskly_Timer.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST(Process, VersionAndHelpPrintAndEndWithoutADisplayBesideARunningInstance) {
    Installation inst(DESKLY_EXECUTABLE);
    QProcess first;
    inst.Start(first, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));

    struct Case {
        const char* argument;
        const char* start;
    } cases[] = {{"--version", "Lumo Deskly 1.0\n"}, {"--help", "Usage: LumoDeskly [--version | --help]\n"}};
    for (const Case& c : cases) {
        // No display at all: a program that started its windows would fail here.
        QProcessEnvironment env = inst.Environment("en_US.UTF-8", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess answer;
        answer.setArguments({c.argument, "--ignored-argument"});
        inst.Start(answer, env);
        ASSERT_TRUE(answer.waitForFinished(15000)) << c.argument;
        EXPECT_EQ(answer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(answer.exitCode(), 0) << answer.readAllStandardError().toStdString();
        const std::string out = answer.readAllStandardOutput().toStdString();
        EXPECT_EQ(out.rfind(c.start, 0), 0u) << out;
        // Neither the lock's refusal (a box needs the display it does not have) nor a launch.
        EXPECT_EQ(inst.LaunchCount(), 1);
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    Terminate(first);
}

// With sounds off (the default) the board runs without ever mapping Qt Multimedia or the
// sound server's client, though the sound module sits beside the program.
TEST(Process, SoundsOffNeverLoadQtMultimedia) {
    Installation inst(DESKLY_EXECUTABLE);
    fs::copy_file(DESKLY_SOUND_MODULE, inst.ProgramFolder() + platform::kSoundModuleName);
    inst.SetProfileString("CLumoDesklyDlg", "bSound", "0");
    QProcess run;
    inst.Start(run, inst.Environment("en_US.UTF-8", ""));
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    ASSERT_FALSE(testenv::WaitForProcessWindow(run.processId(), "Lumo Deskly 1.0").isEmpty());
    // What is tested is a stretch of running (feeds, tray and timers start after the first
    // paint), so this pause is the behaviour, not a wait for it.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(run.state(), QProcess::Running);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Widgets"));
    for (const char* library : {"libQt6Multimedia", "libpulse", "lumodeskly-sound"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    Terminate(run);
}

// Transfers run in the fetch helper beside the program: the feeds arrive from the loopback
// content server, yet libcurl and the TLS and authentication libraries behind it are never
// mapped into the board.
TEST(Process, FeedsArriveThroughTheFetchHelperWithoutLibcurlInTheBoard) {
#ifndef DESKLY_CONTENT_SERVER
    GTEST_SKIP() << "needs the development content server";
#endif
    testenv::ContentServerProcess server;
    ASSERT_EQ(server.Address().rfind("http://127.0.0.1:", 0), 0u) << server.Address();
    Installation inst(DESKLY_EXECUTABLE);
    ASSERT_TRUE(fs::exists(inst.ProgramFolder() + "lumodeskly-fetch"));
    inst.SetProfileString("CLumoDesklyDlg", "strContentServer", server.Address());
    QProcess run;
    inst.Start(run, inst.Environment("en_US.UTF-8", ""));
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    // The horoscope's data file and the news cache are written only after a good download.
    EXPECT_TRUE(testenv::WaitForFile(inst.ProgramFolder() + "LumoDeskly_Weather", 30));
    EXPECT_TRUE(testenv::WaitForFile(inst.CacheFolder() + "LumoDeskly_ticker.txt", 30));
    ASSERT_EQ(run.state(), QProcess::Running);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libQt6Core"));
    for (const char* library : {"libcurl", "libssl", "libgnutls", "libkrb5", "libldap", "libssh"})
        EXPECT_FALSE(mapped.contains(library)) << library;
    // Every helper has been reaped.
    EXPECT_TRUE(testenv::ChildProcesses(static_cast<int>(run.processId()), "lumodeskly-fetc").empty());
    Terminate(run);
}

// A board that dies in the middle of a transfer takes its helper with it: the helper does
// not go on trickling in a server's answer for nobody.
TEST(Process, KilledBoardTakesItsFetchHelperAlong) {
#ifndef DESKLY_CONTENT_SERVER
    GTEST_SKIP() << "needs the development content server";
#endif
    testenv::ContentServerProcess server({"--trickle", "1000"});
    ASSERT_EQ(server.Address().rfind("http://127.0.0.1:", 0), 0u) << server.Address();
    Installation inst(DESKLY_EXECUTABLE);
    inst.SetProfileString("CLumoDesklyDlg", "strContentServer", server.Address());
    QProcess run;
    inst.Start(run, inst.Environment("en_US.UTF-8", ""));
    const int board = static_cast<int>(run.processId());
    std::vector<int> helpers;
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            helpers = testenv::ChildProcesses(board, "lumodeskly-fetc");
            return !helpers.empty();
        },
        30000));
    run.kill();
    ASSERT_TRUE(run.waitForFinished(10000));
    for (int helper : helpers) EXPECT_TRUE(testenv::WaitUntil([&] { return testenv::ProcessEnded(helper); })) << helper;
}
