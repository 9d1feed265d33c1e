#include "tests/support/TestEnv.h"

#include "platform/Paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testenv {
namespace {
std::string g_root;
int g_counter = 0;
}  // namespace

void Isolate() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/deskly-test-XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    g_root = tmpl + "/";
    for (const char* sub : {"config", "data", "cache", "runtime", "tmp", "program"})
        std::filesystem::create_directories(g_root + sub);
    std::filesystem::permissions(g_root + "runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", (g_root + "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (g_root + "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (g_root + "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (g_root + "runtime").c_str(), 1);
    ::setenv("TMPDIR", (g_root + "tmp").c_str(), 1);
    ::setenv("HOME", g_root.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LUMODESKLY_MESSAGE_LOG");
    platform::OverrideApplicationName("LumoDeskly");
    platform::OverrideModuleFolder(g_root + "program");
}

void Cleanup() {
    if (g_root.empty() || std::getenv("DESKLY_KEEP_TEST_DIR")) return;
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

const std::string& Root() { return g_root; }

std::string ProgramFolder() { return g_root + "program/"; }

std::string MakeTempDir(const std::string& hint) {
    std::string dir = g_root + "work/" + hint + "-" + std::to_string(++g_counter) + "/";
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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

ScopedEnv::~ScopedEnv() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace testenv
