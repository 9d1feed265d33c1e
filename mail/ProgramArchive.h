#pragma once
// The program packed for mailing: "<program name>.zip" in the private temporary folder.
#include <string>

namespace mail {

struct PackedProgram {
    std::string path;         // the archive
    std::string displayName;  // "<program name>.zip"
};

// The archive name of a program file: its name without folders and extension, plus ".zip".
std::string ArchiveName(const std::string& programPath);

// An archive left from an earlier send is reused only when it is not older than the program
// file; otherwise (or when there is none) it is written anew. False with the reason when
// the program cannot be packed.
bool PackProgram(const std::string& programPath, const std::string& tempFolder, PackedProgram& packed,
                 std::string* error);

}  // namespace mail
