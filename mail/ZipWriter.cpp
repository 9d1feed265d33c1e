/*
 * Writes a ZIP archive entirely in memory: each file is read whole, checked against the input
 * budget, raw-deflated block by block with its CRC-32, and followed by its local header and data.
 * A central directory and an end record with no comment come after the last entry, which is the
 * layout ReadZipDirectory accepts. CheckNames runs before any packing, so every size, count and
 * offset stays within 32 or 16 bits. The Write variants write to disk only once the whole archive
 * is built, and every failure leaves its reason in `error` when one is given.
 */
#include "mail/ZipWriter.h"

#include "app/Translator.h"
#include "mail/MailTexts.h"
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace mail {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;             // deflate
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;  // Unix, so the file mode travels
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kFlagUtf8Name = 1 << 11;

// Little-endian: low byte first, as ZIP requires.
void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// A failure's reason in the user's language: our text with the path, and what the system said.
std::string Reason(const char* english, const std::string& path, int errorNumber = 0) {
    std::string text = app::Tr(english);
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
    if (errorNumber) text += ": " + SystemReason(errorNumber);
    return text;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Ends the zlib stream on every return path once `open` is set, so the early failure returns in
// DeflateEntry free its state.
struct Deflater {
    z_stream z{};
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&z);
    }
};

// Bytes of 0x80 and above mean a name that is not ASCII, and only such names get the UTF-8 flag in
// PutHeader.
bool NameIsAscii(const std::string& name) {
    return std::ranges::all_of(name, [](unsigned char c) { return c < 0x80; });
}

}  // namespace

std::uint32_t DosDateTime(std::time_t when) {
    std::tm t{};
    // The fallback packs month 1 into bits 5 to 8 and day 1 into bits 0 to 4 of the high half,
    // with year offset and time zero. Years before 1980 cannot be stored because the year field
    // counts from 1980.
    if (!localtime_r(&when, &t) || t.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00
    std::uint32_t date = static_cast<std::uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // Seconds are halved because DOS time has two-second resolution, so 45 s is stored as 22.
    std::uint32_t time = static_cast<std::uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | time;
}

namespace {

// What the headers say about one packed file.
struct PackedEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t stamp = 0;
    std::uint32_t mode = 0;
    std::uint32_t offset = 0;
};

// Names are limited to 0xFFFF bytes because the headers store their length in 16 bits. The entry
// count is limited by kZipMaxEntries for the same reason in the end record.
bool CheckNames(const std::vector<ZipEntrySource>& entries, std::string* error) {
    if (entries.size() > kZipMaxEntries) {
        SetError(error, "Too many files to pack into one archive.");
        return false;
    }
    std::set<std::string> seen;
    for (const ZipEntrySource& e : entries) {
        if (e.entryName.empty() || e.entryName.size() > 0xFFFF) {
            SetError(error, app::Tr("The archive entry needs a name."));
            return false;
        }
        // Unpacking would put one over the other.
        if (!seen.insert(e.entryName).second) {
            SetError(error, Reason("The archive would hold %s twice.", e.entryName));
            return false;
        }
    }
    return true;
}

// Deflates one entry's bytes into `data`, block by block; `done` counts the input bytes
// packed so far of `total`.
bool DeflateEntry(const ZipEntryData& source, std::string& data, PackedEntry& entry, std::uint64_t& done,
                  std::uint64_t total, const ZipProgress& progress, std::string* error) {
    Deflater d;
    // Raw deflate (negative window bits): the ZIP headers carry the CRC and sizes.
    if (deflateInit2(&d.z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        SetError(error, app::Tr("The compressor failed."));
        return false;
    }
    d.open = true;
    data.clear();
    data.reserve(source.bytes.size() / 2 + 64);
    // Output is drained through this 64 KiB buffer, and the inner loop repeats while deflate fills
    // it completely.
    unsigned char out[65536];
    uLong crc = crc32(0, nullptr, 0);
    std::size_t at = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        // An empty input still makes one pass with n = 0, which sends Z_FINISH and produces a
        // valid empty stream.
        const std::size_t n = std::min(kZipReadBlock, source.bytes.size() - at);
        // The const_cast is needed only because zlib's next_in is not const; deflate reads the
        // input without writing to it.
        auto* block = reinterpret_cast<Bytef*>(const_cast<char*>(source.bytes.data() + at));
        crc = crc32(crc, block, static_cast<uInt>(n));
        at += n;
        flush = at == source.bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        d.z.next_in = block;
        d.z.avail_in = static_cast<uInt>(n);
        do {
            d.z.next_out = out;
            d.z.avail_out = sizeof out;
            if (deflate(&d.z, flush) == Z_STREAM_ERROR) {
                SetError(error, app::Tr("The compressor failed."));
                return false;
            }
            data.append(reinterpret_cast<const char*>(out), sizeof out - d.z.avail_out);
        } while (d.z.avail_out == 0);
        // `done` accumulates across entries, so progress reports the position in the whole archive
        // rather than in this file.
        done += n;
        if (progress && !progress(done, total)) {
            SetError(error, kZipStopped);
            return false;
        }
    }
    entry.crc = static_cast<std::uint32_t>(crc);
    entry.packedSize = static_cast<std::uint32_t>(data.size());
    entry.size = static_cast<std::uint32_t>(source.bytes.size());
    entry.stamp = DosDateTime(source.modified);
    // 0177777 keeps the low 16 bits (file type and permissions), which is all the external
    // attribute's high half can hold.
    entry.mode = source.mode & 0177777;
    return true;
}

}  // namespace

bool ReadZipEntry(const ZipEntrySource& source, std::uint64_t budget, ZipEntryData& entry, std::string* error) {
    const std::string& sourcePath = source.sourcePath;
    Fd in;
    in.fd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
        SetError(error, Reason("Cannot open %s", sourcePath, errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, Reason("%s is not a file.", sourcePath));
        return false;
    }
    const auto expected = static_cast<std::uint64_t>(st.st_size);
    // Checked before reading, so an oversized file costs no memory.
    if (expected > budget) {
        SetError(error, Reason("%s is too large to pack.", sourcePath));
        return false;
    }
    std::string bytes;
    // Reserving the size reported by fstat avoids regrowth when the file stays the same length.
    bytes.reserve(static_cast<std::size_t>(expected));
    std::vector<char> block(kZipReadBlock);
    for (;;) {
        const ssize_t n = ::read(in.fd, block.data(), block.size());
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported as a failure.
            if (errno == EINTR) continue;
            SetError(error, Reason("Cannot read %s", sourcePath, errno));
            return false;
        }
        if (n == 0) break;
        bytes.append(block.data(), static_cast<std::size_t>(n));
        // Stops once the file has grown past its reported size instead of reading on without a
        // limit.
        if (bytes.size() > expected) break;
    }
    // A file that changed its length while being read is not the file that was asked for.
    if (bytes.size() != expected) {
        SetError(error, Reason("%s changed while it was being read.", sourcePath));
        return false;
    }
    entry.name = source.entryName;
    entry.bytes = std::move(bytes);
    entry.mode = static_cast<std::uint32_t>(st.st_mode & 0177777);
    entry.modified = st.st_mtime;
    return true;
}

namespace {

// The local and central headers share their middle fields. The central one adds the version made
// by, the zero comment, disk and internal attributes, the Unix mode in the high 16 bits of the
// external attributes, and the offset of the entry's local header.
void PutHeader(std::string& o, const PackedEntry& e, bool central) {
    Put32(o, central ? kCentralHeader : kLocalHeader);
    if (central) Put16(o, kVersionMadeBy);
    Put16(o, kVersionNeeded);
    Put16(o, NameIsAscii(e.name) ? std::uint16_t{0} : kFlagUtf8Name);
    Put16(o, kMethodDeflate);
    Put16(o, static_cast<std::uint16_t>(e.stamp & 0xFFFF));
    Put16(o, static_cast<std::uint16_t>(e.stamp >> 16));
    Put32(o, e.crc);
    Put32(o, e.packedSize);
    Put32(o, e.size);
    Put16(o, static_cast<std::uint16_t>(e.name.size()));
    Put16(o, 0);  // extra field
    if (central) {
        Put16(o, 0);  // comment
        Put16(o, 0);  // disk
        Put16(o, 0);  // internal attributes
        // The mode goes in the high half because the version made by says Unix, which is where
        // unpackers look for it.
        Put32(o, e.mode << 16);
        Put32(o, e.offset);
    }
    o += e.name;
}

}  // namespace

bool BuildZipArchiveFromMemory(const std::vector<ZipEntryData>& entries, std::string& archive, std::string* error,
                               const ZipProgress& progress) {
    // Names are paired with empty source paths only so that CheckNames can be reused; nothing is
    // read from them.
    std::vector<ZipEntrySource> names;
    std::uint64_t total = 0;
    for (const ZipEntryData& e : entries) {
        names.push_back({std::string(), e.name});
        total += e.bytes.size();
    }
    if (!CheckNames(names, error)) return false;
    // The limit of 1 GiB keeps every size and offset below 2^32, so the 32-bit fields need no
    // 64-bit extensions.
    if (total > kZipMaxInput) {
        SetError(error, app::Tr("The program is too large to pack."));
        return false;
    }
    std::vector<PackedEntry> packed(entries.size());
    std::string built;
    std::string data;
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PackedEntry& e = packed[i];
        e.name = entries[i].name;
        if (!DeflateEntry(entries[i], data, e, done, total, progress, error)) return false;
        // The offset is taken before the local header is appended, because the central header
        // points at that header, not at the data.
        e.offset = static_cast<std::uint32_t>(built.size());
        // The 2 * name size plus 128 leaves room for this entry's local header now and its central
        // header later.
        built.reserve(built.size() + data.size() + 2 * e.name.size() + 128);
        PutHeader(built, e, false);
        built += data;
    }
    const auto centralOffset = static_cast<std::uint32_t>(built.size());
    // The central directory lists the entries in the same order as their local headers.
    for (const PackedEntry& e : packed) PutHeader(built, e, true);
    const auto centralSize = static_cast<std::uint32_t>(built.size() - centralOffset);
    // The cast cannot truncate because CheckNames allowed at most 0xFFFF entries.
    const auto count = static_cast<std::uint16_t>(packed.size());
    Put32(built, kEndRecord);
    Put16(built, 0);      // this disk
    Put16(built, 0);      // disk with the central directory
    Put16(built, count);  // entries on this disk
    Put16(built, count);  // entries
    Put32(built, centralSize);
    Put32(built, centralOffset);
    Put16(built, 0);  // comment
    // `archive` is replaced only on success; every failure return leaves it as it was.
    archive = std::move(built);
    return true;
}

bool BuildZipArchive(const std::vector<ZipEntrySource>& entries, std::string& archive, std::string* error) {
    if (!CheckNames(entries, error)) return false;
    std::vector<ZipEntryData> read(entries.size());
    std::uint64_t input = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The budget shrinks with each file read, so all the files together stay within
        // kZipMaxInput. A first file of 600 MiB leaves 424 MiB for the rest.
        if (!ReadZipEntry(entries[i], kZipMaxInput - input, read[i], error)) return false;
        input += read[i].bytes.size();
    }
    // No progress is passed, so this path cannot be stopped midway.
    return BuildZipArchiveFromMemory(read, archive, error);
}

bool BuildZipArchive(const std::string& sourcePath, const std::string& entryName, std::string& archive,
                     std::string* error) {
    return BuildZipArchive(std::vector<ZipEntrySource>{{sourcePath, entryName}}, archive, error);
}

bool WriteZipArchiveFromMemory(const std::vector<ZipEntryData>& entries, const std::string& archivePath,
                               std::string* error, const ZipProgress& progress) {
    std::string archive;
    if (!BuildZipArchiveFromMemory(entries, archive, error, progress)) return false;
    int errorNumber = 0;
    // The archive is complete in memory before anything is written, so a packing failure never
    // touches `archivePath`.
    if (platform::WriteFileAtomically(archivePath, archive, nullptr, &errorNumber)) return true;
    SetError(error, Reason("The archive %s cannot be written", archivePath, errorNumber));
    return false;
}

bool WriteZipArchive(const std::vector<ZipEntrySource>& entries, const std::string& archivePath, std::string* error) {
    std::string archive;
    if (!BuildZipArchive(entries, archive, error)) return false;
    int errorNumber = 0;
    if (platform::WriteFileAtomically(archivePath, archive, nullptr, &errorNumber)) return true;
    SetError(error, Reason("The archive %s cannot be written", archivePath, errorNumber));
    return false;
}

bool WriteZipArchive(const std::string& sourcePath, const std::string& entryName, const std::string& archivePath,
                     std::string* error) {
    return WriteZipArchive(std::vector<ZipEntrySource>{{sourcePath, entryName}}, archivePath, error);
}

}  // namespace mail
