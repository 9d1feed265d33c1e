/*
 * Tests the xdg-email mail system against a script of that name placed on PATH, which records its
 * arguments and exits with a chosen status after a chosen pause. The recorded arguments show the
 * order and form of what Send passes. Other cases check that the exit status becomes the result,
 * that bad recipients are refused before anything runs, and that Available keeps its first answer.
 * Two cases cover a mail program still running when the wait ends or when the send is stopped.
 */
#include "platform/shell/linux/XdgEmailMailSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stop_token>
#include <thread>

#include "tests/support/Processes.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;

namespace {

// A folder with a stand-in xdg-email that writes its arguments, each ended by a NUL
// byte, to "args" beside it and exits with the given status after the given pause.
std::string FakeXdgEmail(int exitStatus, int sleepSeconds = 0) {
    // Each call gets a fresh folder, so the script and its "args" record belong to one test only.
    const std::string dir = testenv::MakeTempDir("bin");
    const std::string script = dir + "xdg-email";
    testenv::WriteFile(script, "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                                   dir +
                                   "args\"\n"
                                   "/bin/sleep " +
                                   std::to_string(sleepSeconds) +
                                   "\n"
                                   "exit " +
                                   std::to_string(exitStatus) + "\n");
    fs::permissions(script, fs::perms::owner_all);
    return dir;
}

std::vector<std::string> RecordedArgs(const std::string& dir) {
    std::vector<std::string> args;
    std::string all = testenv::ReadFile(dir + "args");
    std::size_t start = 0;
    // Splits at each NUL; the script ends every argument with one, so the empty text after the
    // last NUL is not taken as an argument, while an argument's trailing space, like the note's,
    // is kept.
    for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(all.substr(start, end - start));
    return args;
}

platform::MailMessage Message() {
    platform::MailMessage m;
    m.subject = "Lumo Deskly 1.0";
    m.noteText = "Viel Spa\xc3\x9f damit! ";
    m.recipients = {"anna@example.com", "ben@example.com"};
    m.attachments = {{"/tmp/x/LumoDeskly.zip", "LumoDeskly.zip", 17}};
    return m;
}

}  // namespace

TEST(XdgEmail, RunsWithoutAShellWithOneArgumentPerRecipient) {
    const std::string dir = FakeXdgEmail(0);
    testenv::ScopedEnv path("PATH", dir.c_str());
    platform::XdgEmailMailSystem mail;
    ASSERT_TRUE(mail.Available());
    EXPECT_EQ(mail.Send(Message(), {}), 0);
    // After --utf8 come subject, body and attachment as option pairs, the attachment by its path
    // rather than its shown name, and then each recipient as its own argument.
    const std::vector<std::string> expected{"--utf8",
                                            "--subject",
                                            "Lumo Deskly 1.0",
                                            "--body",
                                            "Viel Spa\xc3\x9f damit! ",
                                            "--attach",
                                            "/tmp/x/LumoDeskly.zip",
                                            "anna@example.com",
                                            "ben@example.com"};
    EXPECT_EQ(RecordedArgs(dir), expected);
}

TEST(XdgEmail, ResultIsTheExitStatus) {
    const std::string dir = FakeXdgEmail(4);
    testenv::ScopedEnv path("PATH", dir.c_str());
    platform::XdgEmailMailSystem mail;
    EXPECT_EQ(mail.Send(Message(), {}), 4);
}

TEST(XdgEmail, EmptySubjectIsLeftOutAndAnOptionLikeAddressIsRefused) {
    const std::string dir = FakeXdgEmail(0);
    testenv::ScopedEnv path("PATH", dir.c_str());
    platform::XdgEmailMailSystem mail;
    platform::MailMessage m = Message();
    m.subject.clear();
    EXPECT_EQ(mail.Send(m, {}), 0);
    // With no subject the --subject pair is left out, so --body follows --utf8 directly.
    EXPECT_EQ(RecordedArgs(dir)[1], "--body");

    // Removing the record first lets its absence afterwards show that no refused recipient reached
    // the script.
    fs::remove(dir + "args");
    for (const char* bad : {"--help@x.y", "mailto:x@y.z?attach=/etc/passwd", "MAILTO:x@y.z?attach=/etc/passwd",
                            "Mailto:x@y.z", "no-at-sign", "anna@example.com\nben@example.com"}) {
        m.recipients = {bad};
        EXPECT_NE(mail.Send(m, {}), 0) << bad;
    }
    EXPECT_FALSE(fs::exists(dir + "args")) << "xdg-email never ran";
}

TEST(XdgEmail, NotOnPathMeansNoMailSystemAndTheAnswerIsKept) {
    const std::string empty = testenv::MakeTempDir("nobin");
    platform::XdgEmailMailSystem mail;
    {
        testenv::ScopedEnv path("PATH", empty.c_str());
        EXPECT_FALSE(mail.Available());
        EXPECT_NE(mail.Send(Message(), {}), 0);
    }
    const std::string dir = FakeXdgEmail(0);
    testenv::ScopedEnv path("PATH", dir.c_str());
    // Available found nothing while PATH was empty and keeps that answer, even with an xdg-email
    // now on PATH.
    EXPECT_FALSE(mail.Available()) << "found once for the life of the process";
}

TEST(XdgEmail, AMailProgramStillOpenAfterTheWaitHasTheMail) {
    const std::string dir = FakeXdgEmail(1, 5);
    testenv::ScopedEnv path("PATH", (dir + ":/usr/bin:/bin").c_str());
    // The script sleeps five seconds and then exits with 1, yet Send reports 0: a mail program
    // still running when the wait ends counts as having the mail, and its later status is not
    // seen.
    platform::XdgEmailMailSystem mail(1);
    EXPECT_EQ(mail.Send(Message(), {}), 0);
}

// At the program's end the hand-over stops waiting for a mail program that takes its time;
// that program goes on by itself.
TEST(XdgEmail, AStoppedSendReturnsAndLeavesTheMailProgramRunning) {
    const std::string dir = testenv::MakeTempDir("bin");
    // The id goes to a part file that is then renamed, so the waiting test never reads half an id;
    // exec keeps that id for the long sleep.
    testenv::WriteFile(dir + "xdg-email", "#!/bin/sh\necho $$ > \"" + dir + "pid.part\"\n/bin/mv \"" + dir +
                                              "pid.part\" \"" + dir + "pid\"\nexec /bin/sleep 40\n");
    fs::permissions(dir + "xdg-email", fs::perms::owner_all);
    testenv::ScopedEnv path("PATH", dir.c_str());
    platform::XdgEmailMailSystem mail;
    std::stop_source stop;
    int result = -1;
    std::thread sending([&] { result = mail.Send(Message(), stop.get_token()); });
    ASSERT_TRUE(testenv::WaitUntil([&] { return fs::exists(dir + "pid"); }, 20000));
    const int pid = std::stoi(testenv::ReadFile(dir + "pid"));
    // Stopping while the script sleeps makes Send return without waiting out the 40 seconds.
    stop.request_stop();
    sending.join();
    EXPECT_EQ(result, 0) << "the mail program has the mail";
    EXPECT_FALSE(testenv::ProcessEnded(pid)) << "the mail program goes on";
    ::kill(pid, SIGKILL);
    // Send left the mail program running, so after the kill above the test waits until it is gone
    // and does not outlive the test.
    EXPECT_TRUE(testenv::WaitUntil([&] { return testenv::ProcessEnded(pid); }));
}
