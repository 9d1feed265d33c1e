/*
 * Packs a program and its companion files into a zip in a temporary folder for mailing. The entry
 * list starts with the program and adds each companion the platform finds next to it. Every entry
 * is read into memory under one shared size budget, and debug information is stripped from it. An
 * existing archive whose directory lists the same names, sizes and CRC-32s in the same order is
 * kept instead of being rewritten.
 */
#include "mail/ProgramArchive.h"

#include "mail/DebugStrip.h"
#include "mail/ZipDirectory.h"
#include "platform/Paths.h"

#include <zlib.h>
#include <filesystem>

namespace mail {
namespace {

// The archive still stands for these files: the same entries, each the same bytes.
bool ArchiveIsCurrent(const std::string& archivePath, const std::vector<ZipEntryData>& entries) {
    // Compares in order, so the same files in another order count as changed; a missing or
    // unreadable archive is not current.
    std::vector<ZipDirectoryEntry> held;
    if (!ReadZipDirectory(archivePath, held) || held.size() != entries.size()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& bytes = entries[i].bytes;
        // CRC-32 of the bytes as held in memory after stripping, compared with the value the zip
        // directory stores.
        const auto crc = static_cast<std::uint32_t>(
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
        if (held[i].name != entries[i].name || held[i].size != bytes.size() || held[i].crc != crc) return false;
    }
    return true;
}

}  // namespace

std::string ArchiveName(const std::string& programPath) {
    // E.g. "/opt/board/notes.bin" gives "notes.zip".
    return std::filesystem::path(programPath).stem().string() + ".zip";
}

std::vector<ZipEntrySource> ProgramArchiveEntries(const std::string& programPath) {
    const std::filesystem::path program(programPath);
    const std::string programName = program.filename().string();
    // A bare file name has no parent, so companions are searched for in the current folder.
    const std::string folder = program.has_parent_path() ? program.parent_path().string() : std::string(".");
    std::vector<ZipEntrySource> entries{{programPath, programName}};
    for (const char* name : platform::kCompanionNames) {
        // A program named like a companion would be overwritten by it on unpacking.
        if (programName == name) continue;
        const std::string found = platform::FindCompanion(name, folder);
        if (!found.empty()) entries.push_back({found, name});
    }
    return entries;
}

bool PackProgram(const std::string& programPath, const std::string& tempFolder, PackedProgram& packed,
                 std::string* error, const ZipProgress& progress) {
    std::string folder = tempFolder;
    // Adds the slash so the archive path joins cleanly; an empty temp folder puts the archive in
    // the current folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    packed.displayName = ArchiveName(programPath);
    packed.path = folder + packed.displayName;

    std::vector<ZipEntryData> entries;
    if (!ReadProgramEntries(ProgramArchiveEntries(programPath), entries, error)) return false;
    if (ArchiveIsCurrent(packed.path, entries)) return true;
    return WriteZipArchiveFromMemory(entries, packed.path, error, progress);
}

bool ReadProgramEntries(const std::vector<ZipEntrySource>& sources, std::vector<ZipEntryData>& entries,
                        std::string* error) {
    entries.assign(sources.size(), {});
    std::uint64_t input = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Each read gets whatever is left of kZipMaxInput, so the limit covers all entries
        // together, counted at their size before stripping.
        if (!ReadZipEntry(sources[i], kZipMaxInput - input, entries[i], error)) return false;
        input += entries[i].bytes.size();
        // A friend runs the program; a debugger's share would only make the mail larger.
        StripDebugInformation(entries[i].bytes);
    }
    return true;
}

}  // namespace mail
