/*
 * Keeps the test run's folders in process-wide state. Isolate() must run first: it creates one
 * temporary root for the whole run, clears the locale overrides and sets the application name.
 * FreshFolders() then moves every user folder into a new numbered subfolder of that root before
 * each test, and Cleanup() removes the root at the end. The file also has file helpers, scoped
 * environment variables, local-clock helpers, and a way to run the current test again as an
 * unprivileged user.
 */
#include "tests/support/TestEnv.h"

#include "platform/Clock.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testenv {
namespace {
// Root of the whole run, set once by Isolate; it stays empty before that, and Cleanup then does
// nothing.
std::string g_root;
// Folder of the test now running, replaced by each UseFolders call.
std::string g_testRoot;
// Numbers MakeTempDir folders across the whole run, so their names never repeat, even between
// tests.
int g_counter = 0;
// Numbers the per-test folders made by FreshFolders.
int g_tests = 0;
const QString kNoServer = QStringLiteral("http://127.0.0.1:9");

// Points the user's folders and the program's folder at `base`, creating them.
void UseFolders(const std::string& base) {
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp", "program"})
        std::filesystem::create_directories(base + sub);
    // The XDG base directory specification expects the runtime folder to be accessible to its
    // owner alone.
    std::filesystem::permissions(base + "runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", (base + "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base + "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (base + "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "runtime").c_str(), 1);
    ::setenv("TMPDIR", (base + "tmp").c_str(), 1);
    ::setenv("HOME", base.c_str(), 1);
    // Qt keeps the profile folder it saw first; tell it about the new one.
    const QString config = QString::fromStdString(base + "config");
    // Both formats are redirected, so settings opened either way land in the new folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // Code that looks for files beside the program finds them in this test's program folder.
    platform::OverrideModuleFolder(base + "program");
    g_testRoot = base;
    // Tests never reach beyond loopback: nothing listens on this port, so a test that does
    // not point the program at a server of its own fails its transfers at once.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Nerovia", "LumoDeskly")
        .setValue("CLumoDesklyDlg/strContentServer", kNoServer);
}
}  // namespace

void Isolate() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/deskly-test-XXXXXX";
    // Uses TMPDIR when it is set and not empty, /tmp otherwise; throws when the folder cannot be
    // made.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    g_root = tmpl + "/";
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    platform::OverrideApplicationName("LumoDeskly");
    UseFolders(g_root);
}

// For example, the third test gets g_root + "test-3/".
void FreshFolders() { UseFolders(g_root + "test-" + std::to_string(++g_tests) + "/"); }

void Cleanup() {
    // Setting DESKLY_KEEP_TEST_DIR to any value keeps the folders; removal errors are ignored.
    if (g_root.empty() || std::getenv("DESKLY_KEEP_TEST_DIR")) return;
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

const std::string& Root() { return g_testRoot; }

std::string ProgramFolder() { return g_testRoot + "program/"; }

// Folders go under the run's root in work/, not inside the current test's folder; a first call
// with "t" gives g_root + "work/t-1/".
std::string MakeTempDir(const std::string& hint) {
    std::string dir = g_root + "work/" + hint + "-" + std::to_string(++g_counter) + "/";
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode with truncation, so the file ends up holding exactly `bytes`.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A null `value` unsets the variable for the scope.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

// Whether the variable existed decides the restore, so a variable that was set but empty comes
// back set and empty.
ScopedEnv::~ScopedEnv() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

int RerunCurrentTestUnprivileged() {
    // Returns -1 when not running as root.
    if (::geteuid() != 0) return -1;
    namespace fs = std::filesystem;
    constexpr uid_t kNobody = 65534;
    // A folder of nobody's own, reachable from /tmp, holding a copy of this program.
    char tmpl[] = "/tmp/deskly-unprivileged-XXXXXX";
    // Code 125 marks a failure to prepare the rerun.
    if (!::mkdtemp(tmpl)) return 125;
    const std::string dir = std::string(tmpl) + "/";
    std::error_code ec;
    // The copy sits in a 0700 folder owned by nobody, so the unprivileged child can run it.
    fs::copy_file("/proc/self/exe", dir + "test", ec);
    if (ec || ::chown(tmpl, kNobody, kNobody) != 0 || ::chmod(tmpl, 0700) != 0) {
        fs::remove_all(tmpl, ec);
        return 125;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Runs only the current test, for example "--gtest_filter=Suite.Name".
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    pid_t pid = ::fork();
    // The child drops to user and group 65534 with no supplementary groups through setpriv and
    // exits with 126 if the exec fails.
    if (pid == 0) {
        ::setenv("TMPDIR", tmpl, 1);
        const std::string exe = dir + "test";
        ::execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", exe.c_str(),
                filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(126);
    }
    int status = 0;
    // A failed fork or wait is stored as exit code 125, shifted into the exit-status bits.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) status = 125 << 8;
    fs::remove_all(tmpl, ec);
    // A child killed by a signal gives 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // mktime wants years counted from 1900 and months from 0, while this function takes calendar
    // years and months 1 to 12.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that day.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetLocalNow(int year, int month, int day, int hour, int minute, int second) {
    platform::Clock::Set(std::chrono::system_clock::from_time_t(LocalTime(year, month, day, hour, minute, second)));
}

}  // namespace testenv
