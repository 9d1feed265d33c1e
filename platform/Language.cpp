/*
 * Maps a POSIX locale string to a numeric language id from a fixed table, and reduces that id to a
 * two-way choice. WindowsLanguageIdFromLocale normalises the string, then tries the exact
 * language_COUNTRY entry, then the bare language entry, and falls back to 1033.
 * UserDefaultUILanguage feeds it the first non-empty of LC_ALL, LC_MESSAGES and LANG. UserLanguage
 * returns 1 for any of the table's German ids and 2 otherwise.
 */
#include "platform/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

struct LocaleId {
    std::string_view locale;  // "ll_CC" or "ll" for the language's default
    int id;
};

// The ids the translator's tables know, plus the common neighbours.
constexpr LocaleId kLocales[] = {
    {"de_DE", 1031},  {"de_CH", 2055},  {"de_AT", 3079},  {"de_LU", 4103},  {"de_LI", 5127},  {"de", 1031},
    {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084},  {"fr_CH", 4108},  {"fr_LU", 5132},  {"fr_MC", 6156},
    {"fr", 1036},     {"it_IT", 1040},  {"it_CH", 2064},  {"it", 1040},     {"cs_CZ", 1029},  {"cs", 1029},
    {"es_ES", 3082},  {"es_MX", 2058},  {"es_GT", 4106},  {"es_CR", 5130},  {"es_PA", 6154},  {"es_DO", 7178},
    {"es_VE", 8202},  {"es_CO", 9226},  {"es_PE", 10250}, {"es_AR", 11274}, {"es_EC", 12298}, {"es_CL", 13322},
    {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394}, {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466},
    {"es_PR", 20490}, {"es", 3082},     {"pt_BR", 1046},  {"pt_PT", 2070},  {"pt", 2070},     {"pl_PL", 1045},
    {"pl", 1045},     {"hu_HU", 1038},  {"hu", 1038},     {"nl_NL", 1043},  {"nl_BE", 2067},  {"nl", 1043},
    {"da_DK", 1030},  {"da", 1030},     {"en_US", 1033},  {"en_GB", 2057},  {"en_AU", 3081},  {"en_CA", 4105},
    {"en", 1033},     {"sv_SE", 1053},  {"sv", 1053},     {"fi_FI", 1035},  {"fi", 1035},     {"nb_NO", 1044},
    {"nb", 1044},     {"ru_RU", 1049},  {"ru", 1049},     {"ja_JP", 1041},  {"ja", 1041},     {"zh_CN", 2052},
    {"zh", 2052},     {"tr_TR", 1055},  {"tr", 1055},     {"el_GR", 1032},  {"el", 1032},
};

}  // namespace

int WindowsLanguageIdFromLocale(const std::string& locale) {
    // Strip ".codeset" and "@modifier".
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    // Either "_" or "-" separates language from country, and case is normalised: "de-at.UTF-8"
    // becomes "de_AT" and gives 3079.
    auto sep = base.find_first_of("_-");
    std::string lang = base.substr(0, sep);
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string full = lang;
    if (sep != std::string::npos) {
        std::string country = base.substr(sep + 1);
        std::transform(country.begin(), country.end(), country.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        full += "_" + country;
        for (const auto& e : kLocales)
            if (e.locale == full) return e.id;
    }
    // An unknown country falls back to the bare language, so "fr_SN" has no entry of its own and
    // "fr" gives 1036.
    for (const auto& e : kLocales)
        if (e.locale == lang) return e.id;
    // Unknown languages, "C", "C.UTF-8" and an empty string all get the id the table gives "en".
    return 1033;
}

int UserDefaultUILanguage() {
    // The first variable that is set and non-empty wins, in this order; an empty one is skipped as
    // if it were unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return WindowsLanguageIdFromLocale(v);
    }
    return 1033;
}

}  // namespace platform

namespace platform {
// These five ids are exactly the ones the table gives the de locales.
bool IsGermanLanguageId(int id) { return id == 1031 || id == 2055 || id == 3079 || id == 4103 || id == 5127; }
int UserLanguage() { return IsGermanLanguageId(UserDefaultUILanguage()) ? 1 : 2; }
}  // namespace platform
