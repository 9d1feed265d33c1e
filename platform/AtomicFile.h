#pragma once
// Saving never leaves a truncated file: the bytes go to a temporary file in the same
// folder, are flushed to disk, the temporary file is renamed over the target and the
// folder is flushed, so the new name survives a power cut.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// True on success; on failure the old file is untouched and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Removes temporary files that interrupted saves of path left behind ("<path>.tmp-XXXXXX"),
// except those a save in this process is writing right now. Returns how many went.
int RemoveStaleTemporaryFiles(const std::string& path);

// Tests: called after the temporary file is complete and before the rename; returning
// false simulates an interruption there (the temporary file is removed, the save fails).
void SetAtomicWriteHookForTesting(std::function<bool(const std::string& tempPath)> hook);

// Tests: told of every folder flushed after a rename, once the flush is done.
void SetFolderFlushObserverForTesting(std::function<void(const std::string& folder)> observer);

// Reads a whole file; false when it cannot be opened or read, or holds more than limit bytes.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace platform
