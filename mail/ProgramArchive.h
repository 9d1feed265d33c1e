#pragma once
// The program packed for mailing: "<program name>.zip" in the private temporary folder,
// holding the program and, flat beside it, the companions it needs to run.
#include "mail/ZipWriter.h"

#include <string>
#include <vector>

namespace mail {

struct PackedProgram {
    std::string path;         // the archive
    std::string displayName;  // "<program name>.zip"
};

// The archive name of a program file: its name without folders and extension, plus ".zip".
std::string ArchiveName(const std::string& programPath);

// What the archive of a program holds: the program under its file name, then each companion
// found for it (looked up from the program file's own folder) under the companion's name,
// so that the unpacked program finds them next to itself. Missing companions are left out.
std::vector<ZipEntrySource> ProgramArchiveEntries(const std::string& programPath);

// Each file as it is packed: read whole, without debug information.
bool ReadProgramEntries(const std::vector<ZipEntrySource>& sources, std::vector<ZipEntryData>& entries,
                        std::string* error);

// An archive left from an earlier send is reused only when it holds the same files as a new
// one would: the same names in the same order, each of the same size and CRC-32 as the file
// packed now (a package manager keeps a program's build time, so times say nothing).
// Otherwise (or when there is none) it is written anew, telling `progress` how far it got.
// False with the reason when the program or a companion found cannot be packed, or when
// `progress` stopped it (the reason is then kZipStopped).
bool PackProgram(const std::string& programPath, const std::string& tempFolder, PackedProgram& packed,
                 std::string* error, const ZipProgress& progress = {});

}  // namespace mail
