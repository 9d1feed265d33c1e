// The board's side of the fetch helper: a helper that crashes, babbles, floods, hangs or is
// missing fails the transfer with a clear text and is always reaped; the credential reaches
// the helper on its stdin only; cancelling ends it at once. And the helper itself refuses
// requests it cannot read.
#include "app/AppTitle.h"
#include "online/FetchProcess.h"
#include "online/HttpDownloader.h"
#include "online/fetch/FetchProtocol.h"
#include "tests/online/DownloadRecorder.h"
#include "tests/online/TestHttpServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>

using online::HttpDownloader;
using testhttp::DownloadRecorder;
using testhttp::TestHttpServer;

namespace {

constexpr const char* kPassword = "Tq8vLm2RzWc_kN4e";
constexpr const char* kNowhere = "http://127.0.0.1:9/Deskly/Ticker.txt";
const std::string kAnswerTag = "20:lumodeskly-fetched/1,";

// The processes whose parent is this test program, zombies included.
std::vector<int> OwnChildren() { return testenv::ChildProcesses(::getpid()); }

class FetchHelperTest : public ::testing::Test {
protected:
    ~FetchHelperTest() override { online::SetFetchProgram(DESKLY_FETCH_PROGRAM); }

    // A helper made of a shell script, used for every transfer from now on.
    std::string UseFakeHelper(const std::string& script) {
        const std::string path = testenv::MakeTempDir("helper") + "lumodeskly-fetch";
        testenv::WriteFile(path, "#!/bin/sh\n" + script);
        ::chmod(path.c_str(), 0755);
        online::SetFetchProgram(path);
        return path;
    }

    // One transfer to its end; the collected result, and whether it failed.
    std::string Fetch(HttpDownloader& client, const std::string& url, bool& failed) {
        DownloadRecorder recorder;
        EXPECT_TRUE(client.StartDownload(url, &DownloadRecorder::Callback, &recorder));
        EXPECT_TRUE(recorder.WaitFor(1));
        const auto calls = recorder.Calls();
        failed = calls.empty() || calls[0].failed;
        std::string result;
        EXPECT_TRUE(client.GetResult(url, result));
        return result;
    }

    HttpDownloader downloader{app::kAgentText};
};

TEST_F(FetchHelperTest, MisbehavingHelperFailsTheTransferWithAClearText) {
    const std::string noAnswer = "The download helper gave no valid answer.";
    const std::string died = "The download helper stopped unexpectedly.";
    const std::string frame = kAnswerTag + "1:1,0:,5:hello,";
    const struct {
        const char* what;
        std::string script;
        std::string error;  // empty: the transfer succeeds with "hello"
    } cases[] = {
        {"answers well", "cat >/dev/null\nprintf '%s' '" + frame + "'\n", ""},
        {"crashes", "ulimit -c 0\ncat >/dev/null\nkill -SEGV $$\n", died},
        {"is killed before it reads", "kill -KILL $$\n", died},
        {"crashes mid-answer",
         "ulimit -c 0\ncat >/dev/null\nprintf '%s' '" + kAnswerTag + "1:1,0:,10:abc'\nkill -SEGV $$\n", died},
        {"stops mid-answer", "cat >/dev/null\nprintf '%s' '" + kAnswerTag + "1:1,0:,10:abc'\n", noAnswer},
        {"writes garbage", "cat >/dev/null\nprintf 'HTTP/1.1 200 OK\\r\\n\\r\\nhello'\n", noAnswer},
        {"answers twice", "cat >/dev/null\nprintf '%s%s' '" + frame + "' '" + frame + "'\n", noAnswer},
        {"fails without a reason", "cat >/dev/null\nprintf '%s' '" + kAnswerTag + "1:0,0:,0:,'\n", noAnswer},
        {"ends without reading or answering", "exec 0<&-\nexit 0\n", noAnswer},
    };
    for (const auto& c : cases) {
        UseFakeHelper(c.script);
        bool failed = false;
        const std::string result = Fetch(downloader, kNowhere, failed);
        if (c.error.empty()) {
            EXPECT_FALSE(failed) << c.what;
            EXPECT_EQ(result, std::string("hello", 6)) << c.what;
        } else {
            EXPECT_TRUE(failed) << c.what;
            EXPECT_EQ(result, c.error) << c.what;
        }
        EXPECT_TRUE(OwnChildren().empty()) << c.what << ": the helper was not reaped";
    }
}

// However much the helper writes, the board reads no more than the body's bound allows.
TEST_F(FetchHelperTest, AnswerLargerThanTheBoundIsRefused) {
    downloader.SetMaxBodySize(8192);
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"endless output", "cat >/dev/null\nexec yes\n"},
        {"a framed body far over the bound",
         "cat >/dev/null\nprintf '%s' '" + kAnswerTag + "1:1,0:,1000000:'\nhead -c 1000000 /dev/zero\nprintf ','\n"},
    };
    for (const auto& c : cases) {
        UseFakeHelper(c.script);
        bool failed = false;
        EXPECT_EQ(Fetch(downloader, kNowhere, failed), "The server's answer is larger than 8 KB and was not accepted.")
            << c.what;
        EXPECT_TRUE(failed) << c.what;
        EXPECT_TRUE(OwnChildren().empty()) << c.what;
    }
}

// A helper that never finishes is ended a little after the transfer's deadline (here a short
// grace rather than the board's seconds, which only the helper's own start-up needs).
TEST_F(FetchHelperTest, HelperThatNeverFinishesIsEndedAfterTheDeadline) {
    downloader.SetDeadline(std::chrono::seconds(1));
    downloader.SetHelperGrace(std::chrono::milliseconds(200));
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"silent", "cat >/dev/null\nexec sleep 600\n"},
        {"closes its output and stays", "cat >/dev/null\nexec >&-\nexec sleep 600\n"},
    };
    for (const auto& c : cases) {
        UseFakeHelper(c.script);
        bool failed = false;
        EXPECT_EQ(Fetch(downloader, kNowhere, failed), "The server did not complete its answer within 1 seconds.")
            << c.what;
        EXPECT_TRUE(failed) << c.what;
        EXPECT_TRUE(OwnChildren().empty()) << c.what;
    }
}

TEST_F(FetchHelperTest, WithoutAUsableHelperThereIsNoSession) {
    const std::string dir = testenv::MakeTempDir("nohelper");
    testenv::WriteFile(dir + "not-executable", "#!/bin/sh\n");
    testenv::WriteFile(dir + "bad-interpreter", "#!/nonexistent/interpreter\n");
    ::chmod((dir + "bad-interpreter").c_str(), 0755);
    for (const std::string& path : {dir + "missing", dir, dir + "not-executable", dir + "bad-interpreter"}) {
        online::SetFetchProgram(path);
        bool failed = false;
        EXPECT_EQ(Fetch(downloader, kNowhere, failed), "The internet session could not be created.") << path;
        EXPECT_TRUE(failed);
    }
    EXPECT_TRUE(OwnChildren().empty());
}

// The credential is a secret: only the helper's stdin carries it, and the helper sees no
// descriptor of the program but its two pipes (and the shared stderr).
TEST_F(FetchHelperTest, RequestReachesTheHelperOnItsStdinOnly) {
    const std::string dir = testenv::MakeTempDir("seen");
    UseFakeHelper("cat > '" + dir +
                  "request'\n"
                  "printf '%s\\n' \"$0\" \"$@\" > '" +
                  dir +
                  "arguments'\n"
                  "tr '\\0' '\\n' < /proc/$$/environ > '" +
                  dir +
                  "environment'\n"
                  // The list is taken before anything of the script's own is opened.
                  "seen=\n"
                  "for fd in /proc/$$/fd/*; do seen=\"$seen\n${fd##*/} $(readlink \"$fd\")\"; done\n"
                  "printf '%s\\n' \"$seen\" > '" +
                  dir +
                  "fds'\n"
                  "printf '%s' '" +
                  kAnswerTag + "1:0,4:nope,0:,'\n");
    const std::string marker = dir + "open-in-the-board";
    testenv::WriteFile(marker, "x");
    const int inheritable = ::open(marker.c_str(), O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GE(inheritable, 0);
    downloader.SetUserName("127.0.0.1");
    downloader.SetPassword(kPassword);
    downloader.SetDeadline(std::chrono::seconds(42));
    const std::string url = "http://127.0.0.1:9/Deskly/a b.txt";
    bool failed = false;
    const std::string result = Fetch(downloader, url, failed);
    ::close(inheritable);
    EXPECT_TRUE(failed);
    EXPECT_EQ(result, "nope");

    online::fetch::FetchRequest request;
    ASSERT_TRUE(online::fetch::DecodeRequest(testenv::ReadFile(dir + "request"), request));
    EXPECT_EQ(request.parentPid, ::getpid());
    EXPECT_EQ(request.url, "http://127.0.0.1:9/Deskly/a%20b.txt");
    EXPECT_EQ(request.agent, app::kAgentText);
    EXPECT_EQ(request.userName, "127.0.0.1");
    EXPECT_EQ(request.password, kPassword);
    EXPECT_EQ(request.deadlineMs, 42000);
    EXPECT_EQ(request.maxBodySize, static_cast<std::int64_t>(HttpDownloader::kDefaultMaxBodySize));
    EXPECT_EQ(request.retries, HttpDownloader::kDefaultConnectRetries);

    const std::string arguments = testenv::ReadFile(dir + "arguments");
    const std::string environment = testenv::ReadFile(dir + "environment");
    EXPECT_FALSE(arguments.empty());
    EXPECT_FALSE(environment.empty());
    EXPECT_EQ(arguments.find(kPassword), std::string::npos) << arguments;
    EXPECT_EQ(environment.find(kPassword), std::string::npos);
    const std::string fds = testenv::ReadFile(dir + "fds");
    EXPECT_NE(fds.find("\n0 pipe:"), std::string::npos) << fds;
    EXPECT_NE(fds.find("\n1 pipe:"), std::string::npos) << fds;
    EXPECT_EQ(fds.find(marker), std::string::npos) << fds;
}

// Shutdown while the helper is receiving ends the helper and its connection; nothing of it
// is left, and no callback comes.
TEST_F(FetchHelperTest, ShutdownDuringATransferLeavesNoHelperBehind) {
    TestHttpServer server;
    testhttp::Trickle trickle;
    server.ServeTrickle("/trickle", 't', trickle);
    server.Start();
    DownloadRecorder recorder;
    ASSERT_TRUE(downloader.StartDownload(server.Url("/trickle"), &DownloadRecorder::Callback, &recorder));
    ASSERT_TRUE(testenv::WaitUntil([&] { return trickle.firstPieceSent.load(); }));
    ASSERT_EQ(OwnChildren().size(), 1u);
    downloader.Shutdown();
    EXPECT_TRUE(OwnChildren().empty());
    EXPECT_TRUE(testenv::WaitUntil([&] { return trickle.clientGone.load(); }));
    trickle.stop = true;
    EXPECT_TRUE(recorder.Calls().empty());
}

// The helper run by hand: what it cannot read as one request it refuses with a framed
// failure, and a request from a process that is not its parent it drops without a word.
TEST(FetchHelperProgram, RefusesRequestsItCannotRead) {
    online::fetch::FetchRequest strangers;
    strangers.parentPid = 1;
    strangers.url = kNowhere;
    strangers.deadlineMs = 1000;
    strangers.maxBodySize = 10;
    const struct {
        const char* what;
        std::string input;
        int status;
        bool answers;
    } cases[] = {
        {"nothing", "", 2, true},
        {"garbage", "GET / HTTP/1.0\r\n\r\n", 2, true},
        {"a truncated request", online::fetch::EncodeRequest(strangers).substr(0, 40), 2, true},
        {"more than a request can hold", std::string(online::fetch::kMaxRequestSize + 1, '9'), 2, true},
        {"a request from a stranger", online::fetch::EncodeRequest(strangers), 1, false},
    };
    const std::string dir = testenv::MakeTempDir("by-hand");
    for (const auto& c : cases) {
        testenv::WriteFile(dir + "in", c.input);
        const std::string command = std::string("'") + DESKLY_FETCH_PROGRAM + "' < '" + dir + "in'";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.what;
        online::fetch::FetchAnswer answer;
        if (c.answers) {
            ASSERT_TRUE(online::fetch::DecodeAnswer(output, 0, answer)) << c.what << ": " << output;
            EXPECT_FALSE(answer.ok);
            EXPECT_EQ(answer.error, "The download request was not understood.") << c.what;
        } else {
            EXPECT_EQ(output, "") << c.what;
        }
    }
}

}  // namespace
