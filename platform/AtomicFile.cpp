/*
 * Replaces a file by writing a uniquely named temporary file beside it, flushing it, renaming it
 * over the target and then flushing the folder. A mutex-guarded set of in-flight temporary names
 * keeps RemoveStaleTemporaryFiles from deleting a save that is still running. Two test callbacks
 * sit behind a second mutex and are copied out before they are called. A thread-local errno
 * snapshot carries the failing call's code back through WriteFileAtomically. KeepDamagedFile
 * renames without overwriting, and OpenRegularFile and ReadWholeFile read only regular files up to
 * a byte limit.
 */
#include "platform/AtomicFile.h"

#include "platform/OleDateTime.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

namespace platform {
namespace {
std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_hook;
std::function<void(const std::string&)> g_flushObserver;

// Temporary files being written by this process, which a clean-up must leave alone.
std::mutex g_inFlightMutex;
std::set<std::string> g_inFlight;

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;

// Kept per thread, so saves running at the same time each report their own code;
// WriteFileAtomically zeroes it first, so a failure that sets no errno reports 0.
thread_local int t_errorNumber = 0;

// Callers reach this straight after the failing call, before close or unlink can change errno.
void SetError(std::string* error, const std::string& what) {
    t_errorNumber = errno;
    if (error) *error = what + ": " + std::strerror(errno);
}

// Examples: "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates "<path>.tmp-XXXXXX". The mode 0666 lets the kernel apply the process's umask, so
// the mask is never read by changing it, which would affect files other threads create.
int CreateTemporary(const std::string& path, std::string& temp) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 rng{std::random_device{}()};
    // Each attempt draws 6 of the 62 characters. Only a name clash (EEXIST) retries; any other
    // open error returns -1 at once, and 100 clashes in a row also give -1.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp.append(kTempMarker);
        for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp.push_back(kLetters[rng() % (sizeof kLetters - 1)]);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Takes the temporary file off the in-flight list when the save ends, however it ends.
class InFlight {
public:
    explicit InFlight(const std::string& temp) : temp_(temp) {}
    ~InFlight() {
        std::lock_guard lock(g_inFlightMutex);
        g_inFlight.erase(temp_);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::string temp_;
};

bool FlushFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush a folder
    ::close(fd);
    // The observer is copied under the lock and run outside it, so it may call the setters itself
    // without deadlocking on the non-recursive mutex; the hook below is handled the same way.
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard lock(g_hookMutex);
        observer = g_flushObserver;
    }
    if (ok && observer) observer(folder);
    return ok;
}
}  // namespace

void SetAtomicWriteHookForTesting(std::function<bool(const std::string&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

void SetFolderFlushObserverForTesting(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(g_hookMutex);
    g_flushObserver = std::move(observer);
}

namespace {

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, int* errorNumber) {
    t_errorNumber = 0;
    const bool ok = WriteAtomically(path, bytes, error);
    if (errorNumber) *errorNumber = ok ? 0 : t_errorNumber;
    return ok;
}

namespace {

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::string temp;
    // The lock is held from creation until registration, and RemoveStaleTemporaryFiles holds the
    // same mutex for its whole scan, so it finds either no file or a registered one.
    std::unique_lock registering(g_inFlightMutex);  // a clean-up must not see the file before it is registered
    int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        SetError(error, "cannot create " + path + std::string(kTempMarker));
        return false;
    }
    g_inFlight.insert(temp);
    registering.unlock();
    // From here on, every return, whether it succeeds or fails, takes the name off the in-flight
    // set through this guard's destructor.
    InFlight inFlight(temp);
    // Keep the permissions an existing file had; a new file has 0666 less the umask already.
    struct stat st {};
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits; when no target exists yet, the 0666-less-umask mode from creation stays.
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    const char* p = bytes.data();
    size_t left = bytes.size();
    // A write may store fewer bytes than asked, so the loop advances by what was written and
    // retries on EINTR until nothing is left.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot write " + temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename shows it under the target's name, or a crash
    // could leave that name holding incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        SetError(error, "cannot flush " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    // A refusal sets no errno, so errorNumber reports 0 for it.
    if (hook && !hook(temp)) {
        ::unlink(temp.c_str());
        if (error) *error = "interrupted before rename";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, "cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    if (!FlushFolder(FolderOf(path))) {
        SetError(error, "cannot flush the folder of " + path);
        return false;
    }
    return true;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& path) {
    std::string folder = FolderOf(path);
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // prefix.
    std::string prefix = path.substr(path.rfind('/') + 1);
    prefix.append(kTempMarker);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::lock_guard lock(g_inFlightMutex);
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        // Only names made of exactly the prefix plus the 6-character suffix match, such as
        // "data.xml.tmp-a1B2c3" for the path "dir/data.xml".
        if (name.size() != prefix.size() + kTempSuffixLength || !name.starts_with(prefix)) continue;
        // The name is rebuilt as path plus ".tmp-XXXXXX", the same spelling WriteAtomically
        // registers, so an in-flight file is found under the path it was saved by.
        std::string full = path + std::string(name.substr(prefix.size() - kTempMarker.size()));
        if (g_inFlight.contains(full)) continue;
        struct stat st {};
        // lstat does not follow links, so only a regular file itself is unlinked, never a link.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

int KeepDamagedFile(const std::string& path, std::string& keptAs) {
    const std::string base = path + ".damaged-" + COleDateTime::GetCurrentTime().Format("%Y%m%d-%H%M%S");
    std::string target = base;
    int error = EEXIST;
    // The first try uses the bare timestamp name, and each clash moves on to -2, -3 and so on up
    // to -999; if every one is taken, the result is EEXIST.
    for (int n = 2; n < 1000 && error == EEXIST; ++n) {
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            error = 0;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // File systems without the flag: a hard link refuses an existing name as well.
            error = ::link(path.c_str(), target.c_str()) == 0 ? 0 : errno;
            if (error == 0) ::unlink(path.c_str());
        } else {
            error = errno;
        }
        if (error == EEXIST) target = base + "-" + std::to_string(n);
    }
    if (error == 0) keptAs = target;
    return error;
}

int OpenRegularFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    int refusal = 0;
    // fstat examines the descriptor that was actually opened, so a symlink is judged by the object
    // it reached.
    if (::fstat(fd, &st) != 0)
        refusal = errno;
    else if (!S_ISREG(st.st_mode))
        refusal = EINVAL;
    else if (static_cast<unsigned long long>(st.st_size) > limit)
        refusal = EFBIG;
    if (refusal == 0) return fd;
    ::close(fd);
    errno = refusal;
    return -1;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit, std::string* error) {
    out.clear();
    auto refuse = [&](int err) {
        out.clear();
        if (error) {
            if (err == EINVAL)
                *error = "it is not a file";
            else if (err == EFBIG)
                *error = "the file is too large";
            else
                *error = std::strerror(err);
        }
        return false;
    };
    const int fd = OpenRegularFile(path, limit);
    if (fd < 0) return refuse(errno);
    char buf[65536];
    int failure = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = errno;
            break;
        }
        if (n == 0) break;
        // out.size() never exceeds limit, so the subtraction cannot wrap. For example, with limit
        // 100, 90 bytes already read and 20 more arriving, 20 > 10 gives EFBIG.
        if (static_cast<std::size_t>(n) > limit - out.size()) {
            failure = EFBIG;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failure != 0) return refuse(failure);
    return true;
}

}  // namespace platform
