#pragma once
// A standard ZIP archive of one file or several: a local header and the data deflated at
// level 9 per file, the central directory, the end record; CRC-32, sizes, the file's mode
// and its time in DOS form.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace mail {

// The input is read in blocks of this size.
inline constexpr std::size_t kZipReadBlock = 65535;
// All inputs of one archive together. Larger ones would need the 64-bit extensions, and the
// archive is built in memory; a program and its companions are far below this.
inline constexpr std::uint64_t kZipMaxInput = 1ull << 30;
// The end record counts the entries in 16 bits.
inline constexpr std::size_t kZipMaxEntries = 0xFFFF;

// One file of an archive: where it is read from, and its name in the archive.
struct ZipEntrySource {
    std::string sourcePath;
    std::string entryName;
};

// One file's bytes as they go into an archive, with its mode and time.
struct ZipEntryData {
    std::string name;
    std::string bytes;
    std::uint32_t mode = 0100644;
    std::time_t modified = 0;
};

// Told how many input bytes are packed of how many, after each block; false stops the
// packing (it then fails with the reason kZipStopped).
using ZipProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
inline constexpr const char* kZipStopped = "stopped";

// Reads a file for an archive, at most `budget` bytes, as a regular file. False with the
// reason in the user's language when it cannot be read completely.
bool ReadZipEntry(const ZipEntrySource& source, std::uint64_t budget, ZipEntryData& entry, std::string* error);

// Builds the archive of files already read, deflating each in blocks of kZipReadBlock.
bool BuildZipArchiveFromMemory(const std::vector<ZipEntryData>& entries, std::string& archive, std::string* error,
                               const ZipProgress& progress = {});
// Replaces `archivePath` with the archive once it is complete.
bool WriteZipArchiveFromMemory(const std::vector<ZipEntryData>& entries, const std::string& archivePath,
                               std::string* error, const ZipProgress& progress = {});

// DOS date and time of a moment in local time; moments before 1980 become 1 January 1980.
std::uint32_t DosDateTime(std::time_t when);

// Reads each file and builds the whole archive in `archive`, the entries in the given order.
// False with the reason when a file cannot be read completely, or a name is empty, too
// long or given twice.
bool BuildZipArchive(const std::vector<ZipEntrySource>& entries, std::string& archive, std::string* error);
// The same for one file.
bool BuildZipArchive(const std::string& sourcePath, const std::string& entryName, std::string& archive,
                     std::string* error);

// Builds the archive and replaces `archivePath` with it only once it is complete.
bool WriteZipArchive(const std::vector<ZipEntrySource>& entries, const std::string& archivePath, std::string* error);
bool WriteZipArchive(const std::string& sourcePath, const std::string& entryName, const std::string& archivePath,
                     std::string* error);

}  // namespace mail
