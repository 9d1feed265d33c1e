#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_appNameOverride;
std::string g_moduleFolderOverride;

std::string WithSlash(std::string p) {
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : fallback;
}

std::string Home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/tmp";
}

std::string PrivateFolder(const char* xdgVar, const char* fallbackBelowHome) {
    std::string base = EnvOr(xdgVar, Home() + fallbackBelowHome);
    std::string dir = WithSlash(base) + "LumoDeskly";
    MakeFolder(dir, 0700);
    return WithSlash(dir);
}

}  // namespace

bool MakeFolder(const std::string& path, unsigned mode) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (::mkdir(path.c_str(), mode) == 0) return true;
    return errno == EEXIST;
}

bool FileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

bool DirectoryWritable(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ModulePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string ModuleFolder() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_moduleFolderOverride.empty()) return WithSlash(g_moduleFolderOverride);
    }
    std::string exe = ModulePath();
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ApplicationName() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_appNameOverride.empty()) return g_appNameOverride;
    }
    std::string exe = ModulePath();
    std::string base = exe.substr(exe.rfind('/') + 1);
    if (auto dot = base.find('.'); dot != std::string::npos && dot > 0) base.resize(dot);
    return base.empty() ? std::string("LumoDeskly") : base;
}

std::string TempFolder() { return PrivateFolder("XDG_CACHE_HOME", "/.cache"); }

std::string UserDataFolder() { return PrivateFolder("XDG_DATA_HOME", "/.local/share"); }

std::string DataFolder() {
    std::string module = ModuleFolder();
    return DirectoryWritable(module) ? module : UserDataFolder();
}

std::string UserName() {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return {};
}

void OverrideApplicationName(const std::string& name) {
    std::lock_guard lock(g_mutex);
    g_appNameOverride = name;
}

void OverrideModuleFolder(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    g_moduleFolderOverride = folder;
}

}  // namespace platform
