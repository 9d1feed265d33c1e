/*
 * Holds the English-to-German pair table behind a reader-writer lock and answers lookups for the
 * whole program through one shared instance. Pairs come from RegisterCommonPairs, which every
 * CTranslatable constructor calls, and are read through Tr or Translate. Stored texts are cut at
 * their first '@' on the way out. The helpers here also turn platform language ids into program
 * language codes and split separated fields.
 */
#include "app/Translator.h"

#include "app/Settings.h"
#include "platform/Language.h"

#include <mutex>

namespace app {

std::string CTranslator::Translate(const std::string& english, int language) const {
    if (language == kStoredLanguage)
        language = settings::Read(settings::kLanguage, LanguageCodeFromId(platform::UserDefaultUILanguage()));
    // Every language other than German, English included, gets the English text back unchanged.
    if (language != kGerman) return english;
    std::shared_lock lock(mutex_);
    auto it = pairs_.find(english);
    if (it == pairs_.end()) return english;
    // A missing '@' gives npos, so the whole text comes back. For example, "Warnung@" yields
    // "Warnung", while "%s wird bereits ausgeführt" is kept whole.
    return it->second.substr(0, it->second.find('@'));
}

void CTranslator::AddPair(const std::string& english, const std::string& stored) {
    std::unique_lock lock(mutex_);
    // A repeated English key overwrites the earlier text, so registering the same table again
    // changes nothing.
    pairs_[english] = stored;
}

std::size_t CTranslator::PairCount() const {
    std::shared_lock lock(mutex_);
    return pairs_.size();
}

CTranslator& Translator() {
    // A function-local static, created on first use; C++11 makes its initialisation thread-safe.
    static CTranslator instance;
    return instance;
}

// Uses the UI language directly, not the profile's Language setting.
std::string Tr(const std::string& english) { return Translator().Translate(english, UserLanguage()); }

std::string GetField(const std::string& text, char separator, int n) {
    // Field n is found by skipping n separators. For example, GetField("a,b,c", ',', 1) gives "b"
    // and n = 2 gives "c". An n of 3 or a negative n gives an empty string.
    if (n < 0) return {};
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t sep = text.find(separator, start);
        if (sep == std::string::npos) return {};
        start = sep + 1;
    }
    std::size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int LanguageCodeFromId(int id) {
    // Several ids share one code. Any id not listed gives 2.
    switch (id) {
        case 1031:
        case 2055:
        case 3079:
        case 4103:
        case 5127: return 1;
        case 1036:
        case 2060:
        case 3084:
        case 4108:
        case 5132:
        case 6156: return 3;
        case 1040:
        case 2064: return 4;
        case 1029: return 5;
        case 1034:
        case 2058:
        case 3082:
        case 4106:
        case 5130:
        case 6154:
        case 7178:
        case 8202:
        case 9226:
        case 10250:
        case 11274:
        case 12298:
        case 13322:
        case 14346:
        case 15370:
        case 16394:
        case 17418:
        case 18442:
        case 19466:
        case 20490: return 6;
        case 1046:
        case 2070: return 7;
        case 1045: return 8;
        case 1038: return 9;
        case 1043:
        case 2067: return 10;
        case 1030: return 11;
        default: return 2;
    }
}

// Only two results: kGerman when platform::IsGermanLanguageId accepts the id, and kEnglish for
// everything else.
int UserLanguage() { return platform::IsGermanLanguageId(platform::UserDefaultUILanguage()) ? kGerman : kEnglish; }

void AddPairUtf8(const char* english, const char* germanStoredUtf8) { Translator().AddPair(english, germanStoredUtf8); }

// Runs on every CTranslatable construction; repeat runs only overwrite each pair with the same
// text.
void RegisterCommonPairs() {
    static const struct {
        const char* english;
        const char* german;
    } kPairs[] = {
        {"%s already running on this machine.", "%s wird bereits ausgeführt"},
        {"Warning", "Warnung@"},
        {"Horoscope update - contacting server...", "Kontaktiere Server zum Horoskop-Update...@"},
        {"You did not specify a name. Specify a name or delete text in textbox to proceed.",
         "Sie haben keinen Namen für das Geburtstagskind angegeben. Geben sie einen Name an oder löschen sie den "
         "Inhalt der Textbox um weiterzugehen.!@"},
        {"An unhandled exception occurred.", "Ein unbekannter Fehler wurde ausgelöst.@"},
        {"Error while writing data to hard disk.", "Fehler beim schreiben von Daten auf Festplatte.@"},
        {"Do you want to hide this notice until next year?",
         "Wollen sie die Benachrichtigung bis zum nächsten Jahr deaktivieren?@"},
        {"Do you want to delete this note permanently?", "Wollen sie diese Notiz löschen?@"},
        {"&Delete", "&Löschen@"},
        {"<Comment>", "<Bemerkungen>@"},
        {"+ New birthday", "+ Neuer Geburtstag@"},
        {"Developed by:", "Entwickelt von:@"},
        {"E&xit", "&Beenden@"},
        {"&Minimize", "&Minimieren@"},
        {"&Maximize", "&Maximieren@"},
        {"%s on the web", "%s im Netz@"},
        {"&Send me to a friend...", "&Sende mich an einen Freund...@"},
        {"&Always on top", "Immer im &Vordergrund@"},
        {"&Run on system start up", "&Autostart@"},
        {"About %s...", "Info über %s...@"},
        {"Made by the Nerovia desktop team", "Gemacht vom Desktop-Team von Nerovia@"},
        {"Pictures and sounds made in-house", "Bilder und Klänge aus eigenem Haus@"},
        {"&Notes", "&Notizen@"},
        {"&Birthday manager", "&Geburtstagsmanager@"},
        {"&German Horoscope", "&Horoskop@"},
        {"M&enu", "&Zu LumoDeskly@"},
        {"&Update horoscope", "&Neue Horoskope holen@"},
        {"&Play sounds", "&Klänge abspielen@"},
        {"To:", "Empfänger:@"},
        {"Subject:", "Betreff:@"},
        {"&Send", "&Senden@"},
        {"&Cancel", "&Abbrechen@"},
        {"Compress and attach as ZIP - Archive", "Komprimieren und als ZIP - Archiv anhängen@"},
        {"You do not have an e-mail client or the client is not configured properly. :(",
         "Sie haben kein E-Mailprogramm oder ihr E-Mailprogramm ist nicht richtig konfiguriert :(@"},
        {"Send me to a friend...", "Sende mich an einen Freund...@"},
        {"Send Amigolo", "Verschicke Amigolo@"},
        {"Start attaching program...", "Hänge Programm an...@"},
        {"Start compressing program...", "Komprimiere zu verschickendes Programm...@"},
        {"Prepare to send mail...", "Initialisiere E-Mail Versandt...@"},
        {"Start sending mail...", "Beginne mit E-Mailversand…@"},
        {"Done !", "Fertig !@"},
        {"Mar", "Mrz@"},
        {"May", "Mai@"},
        {"Oct", "Okt@"},
        {"Dec", "Dez@"},
    };
    // The German texts are passed on as UTF-8 bytes, in table order.
    for (const auto& p : kPairs) AddPairUtf8(p.english, p.german);
}

}  // namespace app
