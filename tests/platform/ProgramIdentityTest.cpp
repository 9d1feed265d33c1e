#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <filesystem>

namespace {

std::string Ask(QProcess& probe) {
    probe.write("?\n");
    probe.waitForBytesWritten(5000);
    while (!probe.canReadLine())
        if (!probe.waitForReadyRead(10000)) return "(no answer)";
    return probe.readLine().trimmed().toStdString();
}

}  // namespace

// A package upgrade replaces the program file under the running program: its name, and with
// it the profile, must stay the ones it started with.
TEST(ProgramIdentity, SurvivesTheProgramFileBeingReplaced) {
    namespace fs = std::filesystem;
    std::string folder = testenv::MakeTempDir("install");
    std::string program = folder + "LumoDeskly";
    fs::copy_file(DESKLY_IDENTITY_PROBE, program);

    QProcess probe;
    probe.start(QString::fromStdString(program), {});
    ASSERT_TRUE(probe.waitForStarted(10000));
    std::string before = Ask(probe);
    EXPECT_EQ(before, "LumoDeskly|" + program + "|" + testenv::Root() + "config/Nerovia/LumoDeskly.conf");

    // The upgrade: a new file renamed over the old one.
    fs::copy_file(DESKLY_IDENTITY_PROBE, program + ".new");
    fs::rename(program + ".new", program);
    EXPECT_EQ(Ask(probe), before);

    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(10000));
}
