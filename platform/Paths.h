#pragma once
// Where the program lives and where it may keep files.
#include <string>
#include <vector>

namespace platform {

// Reads the program file's path and name; later calls of the functions below answer from
// what was read then, even after the file has been replaced. main calls it first.
void TakeProgramIdentity();
// The executable's base name without extension ("LumoDeskly"): the profile's,
// the lock's and the data files' name.
std::string ApplicationName();
// Full path of the executable (as it was at start-up), and its folder with a trailing '/'.
std::string ModulePath();
std::string ModuleFolder();

// Private per-user folder for temporary files ($XDG_CACHE_HOME/LumoDeskly, mode 0700),
// with a trailing '/'. Created on first use.
std::string TempFolder();
// Folder for the data files: the program's folder when it is writable and not a system
// folder, otherwise the per-user data folder $XDG_DATA_HOME/LumoDeskly (mode 0700).
// Trailing '/'.
std::string DataFolder();
// Whether a folder lies in the system's part of the file tree (below /usr, /opt, /bin,
// /sbin, /lib and its 32- and 64-bit siblings), after links are followed. A program there
// was installed by a package manager: whoever runs it, its data never go beside it.
bool IsSystemFolder(const std::string& folder);
// The per-user data folder alone, whether or not the program's folder is writable.
std::string UserDataFolder();

std::string UserName();

// Tests: run as if the executable had this name or lived in this folder.
void OverrideApplicationName(const std::string& name);
void OverrideModuleFolder(const std::string& folder);

// The program's companions: files it needs beside its executable, packed with it when it
// is sent to a friend. The build names its targets so (online/, platform/shell/).
inline constexpr const char* kFetchProgramName = "lumodeskly-fetch";
inline constexpr const char* kSoundModuleName = "lumodeskly-sound.so";
inline constexpr const char* kCompanionNames[] = {kFetchProgramName, kSoundModuleName};

// The program's private library folder relative to the program's folder (installed, the
// companions live there; "../lib/<multiarch>/lumodeskly" for a program in <prefix>/bin).
std::string PrivateLibraryRelativeFolder();
// Where the companion `name` of a program in `programFolder` is looked for, in order: the
// private library folder (normalised), then the program's folder itself. None for an
// empty folder.
std::vector<std::string> CompanionCandidates(const std::string& name, const std::string& programFolder);
// The same for the running program: the folder it was started from, read at start-up (tests
// that move ModuleFolder() do not move its companions).
std::vector<std::string> CompanionCandidates(const std::string& name);
// The first candidate that is a regular file; empty when there is none.
std::string FindCompanion(const std::string& name, const std::string& programFolder);
std::string FindCompanion(const std::string& name);

bool FileExists(const std::string& path);
bool DirectoryWritable(const std::string& path);
// Creates the folder and its parents; the last one with the given mode.
bool MakeFolder(const std::string& path, unsigned mode);

}  // namespace platform
