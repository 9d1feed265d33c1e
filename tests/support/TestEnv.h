#pragma once
// Every test runs in fresh folders of its own: XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR, TMPDIR and the program's folder point into the process's temporary folder,
// so no test touches a real profile or sees what another test left behind.
#include <cstdlib>
#include <ctime>
#include <string>

namespace testenv {

// The running test's private folder, with a trailing '/'.
const std::string& Root();
// Gives the next test a profile, data, cache, temporary and program folder of its own
// (run before every test by the test entry point).
void FreshFolders();
// A fresh sub-folder of Root() for one test, with a trailing '/'.
std::string MakeTempDir(const std::string& hint = "t");
// The folder that stands for the program's own folder (data files go there).
std::string ProgramFolder();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Sets an environment variable for the scope and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// A German user for the scope (LANG=de_DE.UTF-8, LC_ALL and LC_MESSAGES cleared).
class GermanUser {
public:
    GermanUser() : lang_("LANG", "de_DE.UTF-8") {}

private:
    ScopedEnv lang_;
};

}  // namespace testenv

namespace testenv {

// Root can write into any folder, so a test about a folder the user cannot write would
// prove nothing as root. Under root, this runs the current test again in a copy of the
// test program as the unprivileged user "nobody" and returns its exit status (0 when the
// test passed there); otherwise it returns -1 and the test runs as it is.
int RerunCurrentTestUnprivileged();

// A moment of the local calendar, as the local clock (daylight saving included) gives it.
std::time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Freezes the program's clock at a moment of the local calendar.
void SetLocalNow(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

}  // namespace testenv
