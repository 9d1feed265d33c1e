#include "mail/ProgramArchive.h"

#include "mail/ZipDirectory.h"
#include "platform/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace mail {
namespace {

bool ModificationTime(const std::string& path, struct timespec& when) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    when = st.st_mtim;
    return true;
}

bool NotOlder(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// The archive still stands for these files: the same names, none of them changed since.
// A companion that appeared or went away changes the names even when its time is old.
bool ArchiveIsCurrent(const std::string& archivePath, const std::vector<ZipEntrySource>& entries) {
    struct timespec archiveTime{}, fileTime{};
    if (!ModificationTime(archivePath, archiveTime)) return false;
    std::vector<std::string> wanted;
    for (const ZipEntrySource& e : entries) {
        if (!ModificationTime(e.sourcePath, fileTime) || !NotOlder(archiveTime, fileTime)) return false;
        wanted.push_back(e.entryName);
    }
    std::vector<std::string> held;
    if (!ReadZipEntryNames(archivePath, held)) return false;
    std::sort(wanted.begin(), wanted.end());
    std::sort(held.begin(), held.end());
    return held == wanted;
}

}  // namespace

std::string ArchiveName(const std::string& programPath) {
    return std::filesystem::path(programPath).stem().string() + ".zip";
}

std::vector<ZipEntrySource> ProgramArchiveEntries(const std::string& programPath) {
    const std::filesystem::path program(programPath);
    const std::string programName = program.filename().string();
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
                 std::string* error) {
    std::string folder = tempFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    packed.displayName = ArchiveName(programPath);
    packed.path = folder + packed.displayName;

    const std::vector<ZipEntrySource> entries = ProgramArchiveEntries(programPath);
    if (ArchiveIsCurrent(packed.path, entries)) return true;
    return WriteZipArchive(entries, packed.path, error);
}

}  // namespace mail
