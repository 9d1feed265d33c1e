/*
 * Gives one process per name an exclusive flock on "<folder><name>.lock". The folder is the
 * runtime folder when that is absolute and writable, and the temporary folder otherwise. A lock
 * held elsewhere makes flock fail with EWOULDBLOCK, which is reported as AlreadyExists; any other
 * open or flock failure is Failed.
 */
#include "platform/SingleInstanceLock.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace platform {

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && DirectoryWritable(runtime)) {
        std::string dir = runtime;
        if (dir.back() != '/') dir += '/';
        return dir;
    }
    return TempFolder();
}

NamedLockResult CreateNamedLock(const std::string& name) {
    std::string path = LockFolder() + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return NamedLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return NamedLockResult::Created;  // kept open on purpose
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? NamedLockResult::AlreadyExists : NamedLockResult::Failed;
}

}  // namespace platform
