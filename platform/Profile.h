#pragma once
// The per-user profile: integer and string values by section and key, stored by
// QSettings under organisation "Nerovia" and the application name. No value is cached.
#include <string>

namespace platform {

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& key, int value);
std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue);
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

// Path of the profile file (for tests and diagnostics).
std::string ProfileFilePath();

}  // namespace platform
