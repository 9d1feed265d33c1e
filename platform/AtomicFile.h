#pragma once
// Saving never leaves a truncated file: the bytes go to a temporary file in the same
// folder, are flushed to disk, the temporary file is renamed over the target and the
// folder is flushed, so the new name survives a power cut.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// True on success; on failure the old file is untouched, error says why and errorNumber
// holds the system's error code (0 when there was none).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         int* errorNumber = nullptr);

// Removes temporary files that interrupted saves of path left behind ("<path>.tmp-XXXXXX"),
// except those a save in this process is writing right now. Returns how many went.
int RemoveStaleTemporaryFiles(const std::string& path);

// Tests: called after the temporary file is complete and before the rename; returning
// false simulates an interruption there (the temporary file is removed, the save fails).
void SetAtomicWriteHookForTesting(std::function<bool(const std::string& tempPath)> hook);

// Tests: told of every folder flushed after a rename, once the flush is done.
void SetFolderFlushObserverForTesting(std::function<void(const std::string& folder)> observer);

// A damaged data file is never deleted or written over: it is renamed to
// "<path>.damaged-<YYYYMMDD-HHMMSS>" ("-2", "-3", ... after it when that name is taken), never
// onto an existing file. 0 with keptAs set, or the errno of the failure.
int KeepDamagedFile(const std::string& path, std::string& keptAs);

// Every file whose path comes from outside (a file, a setting, the network) is opened
// through these. The path is opened without blocking and accepted only when the opened
// descriptor is a regular file of at most limit bytes, so a FIFO, a folder, a device or a
// symlink to one is refused at once instead of hanging or flooding the program.
inline constexpr std::size_t kDefaultReadLimit = 64u << 20;

// An open descriptor (the caller closes it), or -1 with errno set: as open() sets it,
// EINVAL when the path is no regular file, EFBIG when it holds more than limit bytes.
int OpenRegularFile(const std::string& path, std::size_t limit);

// Reads a whole file opened as above (one that grows past limit meanwhile is refused too).
// False when refused or unreadable: out is then empty and error, when given, says why.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit = kDefaultReadLimit,
                   std::string* error = nullptr);

}  // namespace platform
