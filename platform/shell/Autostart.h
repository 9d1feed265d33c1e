#pragma once
// Starting with the session: an autostart entry in the user's autostart folder, and its
// line in the installer's uninstall list "!sfxunst.ini" in the working folder.
#include <string>

namespace platform {

inline constexpr const char* kProductName = "Lumo Deskly";
inline constexpr const char* kUninstallList = "!sfxunst.ini";

// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), without a trailing '/'.
std::string AutostartFolder();
// The entry's full path: the product name (the executable's name when that is empty)
// followed by ".desktop".
std::string AutostartLinkPath();
// The uninstall list's line for the entry: its path followed by "=<new>\n".
std::string UninstallLine();

bool IsAutostartOn();
// Creates the entry and its uninstall line when autostart is off; removes both otherwise.
void ToggleAutostart();

// The uninstall list's text with the line put right after the "[Files]" header line;
// false (text unchanged) when the line is there already or there is no such header.
bool InsertUninstallLine(std::string& list, const std::string& line);
// The first occurrence of the line removed; false when there is none.
bool RemoveUninstallLine(std::string& list, const std::string& line);
// The desktop entry that starts the program.
std::string AutostartEntryText(const std::string& programPath, const std::string& description);
// One argument of an Exec value, quoted as the desktop entry format asks.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace platform
