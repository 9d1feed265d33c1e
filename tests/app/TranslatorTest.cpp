/*
 * Checks CTranslator, which maps an English key to a German value that may hold several fields
 * separated by "@"; a lookup shows the first field, and only for German. UserLanguage collapses
 * the user's locale to German or English, while LanguageCodeFromId keeps a finer code for each
 * language. kStoredLanguage makes a lookup read the stored language setting instead of taking the
 * one passed in. GetField is the splitter, and Tr looks up the common pairs in the user's
 * language.
 */
#include "app/Translator.h"

#include "app/Settings.h"
#include "platform/Language.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace app;

TEST(Translator, LooksUpOnlyForGerman) {
    CTranslator t;
    // A trailing "@" ends the first field, so "&Beenden" is shown without it.
    t.AddPair("E&xit", "&Beenden@");
    t.AddPair("%s already running on this machine.", "%s wird bereits ausgef\xC3\xBChrt");
    t.AddPair("Multi", "Erstes@Zweites@Drittes");
    // An empty first field translates to an empty string, not to the English key.
    t.AddPair("Empty", "@rest");
    struct Case {
        const char* english;
        int language;
        const char* shown;
    } cases[] = {
        {"E&xit", kGerman, "&Beenden"},
        {"E&xit", kEnglish, "E&xit"},
        {"E&xit", 3, "E&xit"},  // French and the rest get English
        {"%s already running on this machine.", kGerman, "%s wird bereits ausgef\xC3\xBChrt"},  // no "@": whole value
        {"Multi", kGerman, "Erstes"},
        {"Empty", kGerman, ""},
        {"&Puzzle", kGerman, "&Puzzle"},  // no pair
        {"&Puzzle", kEnglish, "&Puzzle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Translate(c.english, c.language), c.shown) << c.english << " " << c.language;
}

// A second AddPair with the same key replaces the value rather than adding a pair, so the count
// stays 1.
TEST(Translator, AddingAgainReplaces) {
    CTranslator t;
    t.AddPair("Warning", "Warnung@");
    t.AddPair("Warning", "Achtung@");
    EXPECT_EQ(t.Translate("Warning", kGerman), "Achtung");
    EXPECT_EQ(t.PairCount(), 1u);
}

// Every German region maps to 1 and everything else to 2, while the finer code differs by
// language; Japanese, like English, falls to 2.
TEST(Translator, UserLanguageFollowsGermanVariantsOnly) {
    struct Case {
        const char* locale;
        int language;
        int fullCode;
    } cases[] = {{"de_DE.UTF-8", 1, 1}, {"de_CH.UTF-8", 1, 1}, {"de_AT.UTF-8", 1, 1}, {"de_LU.UTF-8", 1, 1},
                 {"de_LI.UTF-8", 1, 1}, {"fr_FR.UTF-8", 2, 3}, {"it_IT", 2, 4},       {"es_AR", 2, 6},
                 {"nl_BE", 2, 10},      {"en_US.UTF-8", 2, 2}, {"ja_JP", 2, 2}};
    for (const auto& c : cases) {
        testenv::ScopedEnv lang("LANG", c.locale);
        EXPECT_EQ(UserLanguage(), c.language) << c.locale;
        EXPECT_EQ(LanguageCodeFromId(platform::UserDefaultUILanguage()), c.fullCode) << c.locale;
    }
}

// With nothing stored the lookup stays English even though German is passed as nothing; the stored
// value 1 then turns it German.
TEST(Translator, StoredLanguageIsReadOnlyForMinusOne) {
    CTranslator t;
    t.AddPair("Warning", "Warnung@");
    testenv::ScopedEnv lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(t.Translate("Warning", kStoredLanguage), "Warning");
    settings::Write(settings::kLanguage, 1);  // placed by hand
    EXPECT_EQ(t.Translate("Warning", kStoredLanguage), "Warnung");
    // Callers pass the user language, so the stored value changes nothing they show.
    EXPECT_EQ(t.Translate("Warning", UserLanguage()), "Warning");
    // Puts English back so later tests do not inherit the stored German.
    settings::Write(settings::kLanguage, 2);
}

// Fields count from 0; an index past the last field or a negative one gives "", a text without the
// separator is field 0, a trailing separator ends in an empty field, and "@" inside a ";" field is
// kept.
TEST(Translator, FieldSplitter) {
    struct Case {
        const char* text;
        char sep;
        int n;
        const char* field;
    } cases[] = {{"a@b@c", '@', 0, "a"},     {"a@b@c", '@', 2, "c"}, {"a@b@c", '@', 3, ""},
                 {"whole", '@', 0, "whole"}, {"whole", '@', 1, ""},  {"x@;y@z;w", ';', 1, "y@z"},
                 {"one;two;", ';', 2, ""},   {"", ';', 0, ""},       {"a;b", ';', -1, ""}};
    for (const auto& c : cases) EXPECT_EQ(GetField(c.text, c.sep, c.n), c.field) << c.text << " " << c.n;
}

// Values are UTF-8 bytes, and abbreviations may differ or match: "Mar" becomes "Mrz", while "Jan"
// stays.
TEST(Translator, CommonPairsAreStoredAsUtf8) {
    RegisterCommonPairs();
    testenv::GermanUser german;
    EXPECT_EQ(Tr("Warning"), "Warnung");
    EXPECT_EQ(Tr("&Play sounds"), "&Kl\xC3\xA4nge abspielen");
    EXPECT_EQ(Tr("Start sending mail..."), "Beginne mit E-Mailversand\xE2\x80\xA6");
    EXPECT_EQ(Tr("%s already running on this machine."), "%s wird bereits ausgef\xC3\xBChrt");
    EXPECT_EQ(Tr("Jan"), "Jan");
    EXPECT_EQ(Tr("Mar"), "Mrz");
}
