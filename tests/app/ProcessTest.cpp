// The real executable as processes: single instance, the launch counter, crash recovery.
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

class Installation {
public:
    Installation() : root_(testenv::MakeTempDir("install")) {
        fs::create_directories(root_ + "program");
        for (const char* sub : {"config", "data", "cache", "runtime"}) fs::create_directories(root_ + sub);
        fs::permissions(root_ + "runtime", fs::perms::owner_all);
        // A copy of the program in a folder of its own, so its data files stay in this test.
        fs::copy_file(DESKLY_EXECUTABLE, root_ + "program/LumoDeskly");
    }

    QProcessEnvironment Environment(const char* lang = "en_US.UTF-8") const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(root_ + "config"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(root_ + "data"));
        env.insert("XDG_CACHE_HOME", QString::fromStdString(root_ + "cache"));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root_ + "runtime"));
        env.insert("HOME", QString::fromStdString(root_));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", lang);
        return env;
    }

    void Start(QProcess& p, const QProcessEnvironment& env) const {
        p.setProcessEnvironment(env);
        p.setProgram(QString::fromStdString(root_ + "program/LumoDeskly"));
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    std::string ProfilePath() const { return root_ + "config/Nerovia/LumoDeskly.conf"; }

    int LaunchCount() const {
        QSettings s(QString::fromStdString(ProfilePath()), QSettings::IniFormat);
        return s.value("CLumoDesklyApp/LC", 0).toInt();
    }

    // Waits until the counter reaches n: the board is then about to run.
    bool WaitForLaunchCount(int n) const {
        for (int i = 0; i < 200; ++i) {
            if (LaunchCount() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string Path(const std::string& rel) const { return root_ + rel; }

private:
    std::string root_;
};

void Terminate(QProcess& p) {
    p.terminate();  // SIGTERM ends the board's loop like a logoff
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace

TEST(Process, SecondStartShowsOnlyTheAlreadyRunningMessageInGerman) {
    Installation inst;
    QProcess first;
    inst.Start(first, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    auto profileTime = fs::last_write_time(inst.ProfilePath());

    QProcess second;
    QProcessEnvironment env = inst.Environment("de_DE.UTF-8");
    env.insert("LUMODESKLY_MESSAGE_LOG", QString::fromStdString(inst.Path("second.log")));
    env.insert("LUMODESKLY_MESSAGE_AUTOCLOSE_MS", "300");
    inst.Start(second, env);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(testenv::ReadFile(inst.Path("second.log")), "Warnung\tLumo Deskly 1.0 wird bereits ausgef\xFChrt\n");
    // The refused start wrote nothing to the profile.
    EXPECT_EQ(inst.LaunchCount(), 1);
    EXPECT_EQ(fs::last_write_time(inst.ProfilePath()), profileTime);
    // The first instance is untouched and still running.
    EXPECT_EQ(first.state(), QProcess::Running);
    Terminate(first);
}

TEST(Process, EnglishUserGetsTheEnglishMessage) {
    Installation inst;
    QProcess first;
    inst.Start(first, inst.Environment());
    ASSERT_TRUE(inst.WaitForLaunchCount(1));
    QProcess second;
    QProcessEnvironment env = inst.Environment("fr_FR.UTF-8");
    env.insert("LUMODESKLY_MESSAGE_LOG", QString::fromStdString(inst.Path("second.log")));
    env.insert("LUMODESKLY_MESSAGE_AUTOCLOSE_MS", "300");
    inst.Start(second, env);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(testenv::ReadFile(inst.Path("second.log")), "Warning\tLumo Deskly 1.0 already running on this machine.\n");
    Terminate(first);
}

TEST(Process, LaunchCounterCountsSuccessfulStartsAndACrashBlocksNothing) {
    Installation inst;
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
    QProcessEnvironment env = inst.Environment();
    env.insert("LUMODESKLY_MESSAGE_LOG", QString::fromStdString(inst.Path("next.log")));
    inst.Start(next, env);
    ASSERT_TRUE(inst.WaitForLaunchCount(3));
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_FALSE(fs::exists(inst.Path("next.log")));  // no message: it runs normally
    Terminate(next);
    EXPECT_EQ(inst.LaunchCount(), 3);
}
