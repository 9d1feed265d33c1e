#pragma once
// Every test process runs in a fresh temporary folder: XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR point into it, so no test touches a real profile.
#include <cstdlib>
#include <string>

namespace testenv {

// The process's private folder, with a trailing '/'.
const std::string& Root();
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
