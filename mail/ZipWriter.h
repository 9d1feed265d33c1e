#pragma once
// A standard ZIP archive of one file: local header, the data deflated at level 9,
// central directory, end record; CRC-32, sizes and the file's time in DOS form.
#include <cstdint>
#include <ctime>
#include <string>

namespace mail {

// The input is read in blocks of this size.
inline constexpr std::size_t kZipReadBlock = 65535;
// Larger inputs would need the 64-bit extensions; a program file is far below this.
inline constexpr std::uint64_t kZipMaxInput = 1ull << 30;

// DOS date and time of a moment in local time; moments before 1980 become 1 January 1980.
std::uint32_t DosDateTime(std::time_t when);

// Reads `sourcePath` and builds the whole archive in `archive`, the entry named
// `entryName`. False with the reason when the file cannot be read completely.
bool BuildZipArchive(const std::string& sourcePath, const std::string& entryName, std::string& archive,
                     std::string* error);

// Builds the archive and replaces `archivePath` with it only once it is complete.
bool WriteZipArchive(const std::string& sourcePath, const std::string& entryName, const std::string& archivePath,
                     std::string* error);

}  // namespace mail
