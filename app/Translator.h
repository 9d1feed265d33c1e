#pragma once
// English text → display text by language. Values are stored as the German text followed
// by "@" (more "@"-separated fields may follow); only the first field is shown.
#include <map>
#include <shared_mutex>
#include <string>

namespace app {

inline constexpr int kGerman = 1;
inline constexpr int kEnglish = 2;
// "Ask the stored language": the profile's "Language" in "CTranslator".
inline constexpr int kStoredLanguage = -1;

class CTranslator {
public:
    // language -1 reads the stored language; 1 looks the text up; others give it back.
    std::string Translate(const std::string& english, int language) const;
    // Insert or replace.
    void AddPair(const std::string& english, const std::string& stored);
    std::size_t PairCount() const;

private:
    mutable std::shared_mutex mutex_;  // worker threads read while the UI thread may register
    std::map<std::string, std::string> pairs_;
};

// The one translator of the process.
CTranslator& Translator();

// Shorthand: translate with the user language.
std::string Tr(const std::string& english);

// The n-th field (0-based) of text split at separator; empty when there are fewer fields.
std::string GetField(const std::string& text, char separator, int n);

// Full language code of a Windows language id: 1 German, 3 French, 4 Italian, 5 Czech,
// 6 Spanish, 7 Portuguese, 8 Polish, 9 Hungarian, 10 Dutch, 11 Danish, 2 every other.
int LanguageCodeFromId(int windowsLanguageId);
// 1 for a German user, else 2: the language every caller passes.
int UserLanguage();

// The pairs every translatable window registers (window construction does it).
void RegisterCommonPairs();
// Registers one pair (UTF-8, as every text in memory).
void AddPairUtf8(const char* english, const char* germanStoredUtf8);

}  // namespace app
