#pragma once
// The user's UI language as a Windows language id, read from the locale environment.
#include <string>

namespace platform {

// LC_ALL, then LC_MESSAGES, then LANG; "C", "POSIX" and unknown locales give 1033 (US English).
int UserDefaultUILanguage();
// "de_CH.UTF-8" → 2055, "fr" → 1036, "en_US" → 1033; unknown → 1033.
int WindowsLanguageIdFromLocale(const std::string& locale);

}  // namespace platform

namespace platform {
// 1 (German) when the user's UI language id is a German variant
// (1031, 2055, 3079, 4103, 5127), else 2 (English).
int UserLanguage();
bool IsGermanLanguageId(int id);
}  // namespace platform
