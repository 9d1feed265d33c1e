#pragma once
// The entry names of an archive read back from its central directory, so that an archive
// left from an earlier send can be checked against what a new one would hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mail {

// A central directory larger than this is not one of ours and is not read.
inline constexpr std::size_t kZipMaxDirectory = 1 << 20;

// One entry as the central directory describes it.
struct ZipDirectoryEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // unpacked
};

// The entries, in directory order, of an archive laid out as this program writes it (as
// below); false for any other file.
bool ReadZipDirectory(const std::string& archivePath, std::vector<ZipDirectoryEntry>& entries);

// The names, in directory order, of an archive laid out as this program writes it: no
// archive comment, the central directory right before the end record. False for any other
// file, which the caller then treats as no archive.
bool ReadZipEntryNames(const std::string& archivePath, std::vector<std::string>& names);

}  // namespace mail
