#pragma once
// A named, per-session lock standing in for a named mutex: an advisory lock on a file in
// the runtime folder. The kernel drops it when the process dies, so a crashed instance
// never blocks the next start.
#include <string>

namespace platform {

enum class NamedLockResult { Created, AlreadyExists, Failed };

// Takes the lock for the rest of the process's life. The descriptor is never closed.
NamedLockResult CreateNamedLock(const std::string& name);

// Folder that holds the lock files: $XDG_RUNTIME_DIR, else the private temporary folder.
std::string LockFolder();

}  // namespace platform
