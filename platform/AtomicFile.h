#pragma once
// Saving never leaves a truncated file: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the target.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// True on success; on failure the old file is untouched and error says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Tests: called after the temporary file is complete and before the rename; returning
// false simulates an interruption there (the temporary file is removed, the save fails).
void SetAtomicWriteHookForTesting(std::function<bool(const std::string& tempPath)> hook);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace platform
