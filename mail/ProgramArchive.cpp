#include "mail/ProgramArchive.h"

#include "mail/ZipWriter.h"

#include <sys/stat.h>

#include <filesystem>

namespace mail {
namespace {

bool ModificationTime(const std::string& path, struct timespec& when, bool& regular) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    when = st.st_mtim;
    regular = S_ISREG(st.st_mode);
    return true;
}

bool NotOlder(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

}  // namespace

std::string ArchiveName(const std::string& programPath) {
    return std::filesystem::path(programPath).stem().string() + ".zip";
}

bool PackProgram(const std::string& programPath, const std::string& tempFolder, PackedProgram& packed,
                 std::string* error) {
    std::string folder = tempFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    packed.displayName = ArchiveName(programPath);
    packed.path = folder + packed.displayName;

    struct timespec programTime{}, archiveTime{};
    bool programRegular = false, archiveRegular = false;
    if (ModificationTime(programPath, programTime, programRegular) &&
        ModificationTime(packed.path, archiveTime, archiveRegular) && programRegular && archiveRegular &&
        NotOlder(archiveTime, programTime))
        return true;
    const std::string entry = std::filesystem::path(programPath).filename().string();
    return WriteZipArchive(programPath, entry, packed.path, error);
}

}  // namespace mail
