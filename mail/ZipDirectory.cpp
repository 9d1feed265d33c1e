/*
 * Reads back the central directory of an archive that has no comment and whose directory sits
 * right before the 22-byte end record, giving each entry's name, CRC-32 and unpacked size in
 * directory order. ReadZipDirectory reads the end record from the file's tail and checks that it
 * describes one disk, with a directory ending exactly where the end record starts. It then walks
 * the 46-byte headers one by one, and any mismatch fails without touching the output.
 * ReadZipEntryNames keeps only the names.
 */
#include "mail/ZipDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <utility>

namespace mail {
namespace {

constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kCentralHeaderSize = 46;

// Little-endian, as every ZIP field is: the byte at `at` is the low byte and the byte at `at + 1`
// the high one.
std::uint32_t Get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t Get32(const std::string& b, std::size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Loops because pread may return fewer bytes than asked; a zero return (end of file before `size`
// bytes) or an error fails.
bool ReadAt(int fd, std::uint64_t offset, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadZipDirectory(const std::string& archivePath, std::vector<ZipDirectoryEntry>& entries) {
    Fd in;
    in.fd = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    if (fileSize < kEndRecordSize) return false;

    std::string end;
    if (!ReadAt(in.fd, fileSize - kEndRecordSize, kEndRecordSize, end)) return false;
    const std::uint32_t count = Get16(end, 10);
    const std::uint32_t directorySize = Get32(end, 12);
    const std::uint32_t directoryOffset = Get32(end, 16);
    // Offsets 4 and 6 hold the disk numbers, 8 the entry count on this disk and 20 the comment
    // length. For a 1000-byte file with a 100-byte directory, the directory must start at 878.
    if (Get32(end, 0) != kEndRecord || Get16(end, 4) != 0 || Get16(end, 6) != 0 || Get16(end, 8) != count ||
        Get16(end, 20) != 0 || directorySize > kZipMaxDirectory ||
        std::uint64_t{directoryOffset} + directorySize != fileSize - kEndRecordSize)
        return false;

    std::string directory;
    if (!ReadAt(in.fd, directoryOffset, directorySize, directory)) return false;
    std::vector<ZipDirectoryEntry> found;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The name, extra and comment lengths are at 28, 30 and 32, the CRC at 16 and the unpacked
        // size at 24. The subtractions cannot wrap because `at` never passes the directory's size.
        if (directory.size() - at < kCentralHeaderSize || Get32(directory, at) != kCentralHeader) return false;
        const std::size_t nameSize = Get16(directory, at + 28);
        const std::size_t rest = nameSize + Get16(directory, at + 30) + Get16(directory, at + 32);
        if (directory.size() - at - kCentralHeaderSize < rest) return false;
        found.push_back({directory.substr(at + kCentralHeaderSize, nameSize), Get32(directory, at + 16),
                         Get32(directory, at + 24)});
        // An entry named "a.exe" with no extra field or comment advances by 46 + 5 = 51 bytes.
        at += kCentralHeaderSize + rest;
    }
    // Bytes left over after the counted entries mean the count and the directory disagree.
    if (at != directory.size()) return false;
    entries = std::move(found);
    return true;
}

bool ReadZipEntryNames(const std::string& archivePath, std::vector<std::string>& names) {
    std::vector<ZipDirectoryEntry> entries;
    if (!ReadZipDirectory(archivePath, entries)) return false;
    names.clear();
    for (ZipDirectoryEntry& e : entries) names.push_back(std::move(e.name));
    return true;
}

}  // namespace mail
