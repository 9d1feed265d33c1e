/*
 * Answers where the program lives and where it may write. The program's path and name are read
 * once from /proc/self/exe into a function-local static, so later queries keep the start-up answer
 * even after the file is replaced. Test overrides of name and folder take precedence and are
 * guarded by a mutex. Private folders follow the XDG variables with home-directory fallbacks and
 * are created with mode 0700 when asked for. Companion files are searched for beside the real
 * start-up folder, not the overridable one.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <filesystem>
#include <string_view>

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
    // Only an absolute value is used; an unset, empty or relative variable yields the fallback.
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
    // Parents are created with default permissions and their errors ignored; only the last folder
    // gets mode, and one that already exists counts as success.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (::mkdir(path.c_str(), mode) == 0) return true;
    return errno == EEXIST;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool DirectoryWritable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

namespace {

// The program file as it was when the process started. Read once: after a package upgrade
// replaces the file, the link names "<path> (deleted)", which would change the profile's,
// the data files' and the autostart entry's name under the running program.
struct ProgramIdentity {
    std::string path;
    std::string name;
};

const ProgramIdentity& Identity() {
    // The lambda runs once, on the first call from any thread; the language guarantees that a
    // function-local static is initialised only once.
    static const ProgramIdentity identity = [] {
        ProgramIdentity id;
        std::error_code ec;
        auto link = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) id.path = link.string();
        // Replaced before we looked: the original name is what the profile is filed under.
        static constexpr std::string_view kDeleted = " (deleted)";
        if (id.path.size() > kDeleted.size() && id.path.ends_with(kDeleted))
            id.path.resize(id.path.size() - kDeleted.size());
        // When the link could not be read the path is empty, rfind gives npos, npos + 1 wraps to
        // 0, and the empty base falls back to the default name.
        std::string base = id.path.substr(id.path.rfind('/') + 1);
        // The name ends at the first dot, except a leading one: "app.bin.old" gives "app", while
        // ".app" stays whole.
        if (auto dot = base.find('.'); dot != std::string::npos && dot > 0) base.resize(dot);
        id.name = base.empty() ? std::string("LumoDeskly") : base;
        return id;
    }();
    return identity;
}

}  // namespace

void TakeProgramIdentity() { Identity(); }

std::string ModulePath() { return Identity().path; }

std::string ModuleFolder() {
    {
        std::lock_guard lock(g_mutex);
        // A set override wins and gets a trailing '/' even if it was given without one.
        if (!g_moduleFolderOverride.empty()) return WithSlash(g_moduleFolderOverride);
    }
    const std::string& exe = Identity().path;
    auto slash = exe.rfind('/');
    // A path without '/', an unread one included, gives the current folder "./".
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ApplicationName() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_appNameOverride.empty()) return g_appNameOverride;
    }
    return Identity().name;
}

std::string TempFolder() { return PrivateFolder("XDG_CACHE_HOME", "/.cache"); }

std::string UserDataFolder() { return PrivateFolder("XDG_DATA_HOME", "/.local/share"); }

bool IsSystemFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, ec);
    // weakly_canonical resolves links on the part of the path that exists; when it fails or yields
    // a relative path, a purely lexical normal form is used instead.
    if (ec || !path.is_absolute()) path = std::filesystem::path(folder).lexically_normal();
    const std::string text = path.string();
    static constexpr std::string_view kTops[] = {"/usr", "/opt",   "/bin",   "/sbin",
                                                 "/lib", "/lib32", "/lib64", "/libx32"};
    return std::ranges::any_of(kTops, [&text](std::string_view top) {
        // Matches whole components only: "/usr" and "/usr/lib" match, "/usrdata" does not.
        return text.starts_with(top) && (text.size() == top.size() || text[top.size()] == '/');
    });
}

std::string DataFolder() {
    std::string module = ModuleFolder();
    // Both conditions are checked on every call, so a program folder that becomes read-only
    // switches to the per-user folder.
    return DirectoryWritable(module) && !IsSystemFolder(module) ? module : UserDataFolder();
}

std::string UserName() {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return {};
}

namespace {

// The running program's folder as read at start-up, with a trailing '/'; empty when unknown.
// Not ModuleFolder(): tests move that one, and the companions stay with the real program.
std::string RunningProgramFolder() {
    const std::string& program = Identity().path;
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace

// The relative folder is fixed at build time by a macro.
std::string PrivateLibraryRelativeFolder() { return DESKLY_PRIVATE_LIBRARY_RELDIR; }

std::vector<std::string> CompanionCandidates(const std::string& name, const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const std::string folder = WithSlash(programFolder);
    const std::filesystem::path installed =
        std::filesystem::path(folder + PrivateLibraryRelativeFolder() + "/" + name).lexically_normal();
    return {installed.string(), folder + name};
}

std::vector<std::string> CompanionCandidates(const std::string& name) {
    return CompanionCandidates(name, RunningProgramFolder());
}

std::string FindCompanion(const std::string& name, const std::string& programFolder) {
    for (const std::string& path : CompanionCandidates(name, programFolder)) {
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file also counts.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

std::string FindCompanion(const std::string& name) { return FindCompanion(name, RunningProgramFolder()); }

void OverrideApplicationName(const std::string& name) {
    std::lock_guard lock(g_mutex);
    g_appNameOverride = name;
}

void OverrideModuleFolder(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    g_moduleFolderOverride = folder;
}

}  // namespace platform
