/*
 * Provides the mail's fixed texts and its recipient handling. The footer and the system reasons
 * both go through the translator, so the German variants need RegisterMailPairs first. The footer
 * is looked up in a given language and gets the site address in place of %s. System error codes
 * map to the program's own English phrases, which are then translated. The to field is normalized
 * so that line breaks and tabs act as separators, then split on semicolons and commas for
 * usability checks.
 */
#include "mail/MailTexts.h"

#include "app/Translator.h"
#include "platform/shell/MailSystem.h"

#include <cerrno>
#include <cstdio>

namespace mail {
namespace {

// "%s" stands for the site's address.
constexpr const char* kFooter =
    "\n\n\n---------------\n"
    "This board was developed exclusively for Lumo.\n"
    "\n"
    "\t%s\n"
    "\n"
    "If the attachment does not open, please visit our web site and download the program there.";

constexpr const char* kFooterGerman =
    "\n\n\n---------------\n"
    "Dieses Board wurde exklusiv für Lumo entwickelt.\n"
    "\n"
    "\t%s\n"
    "\n"
    "Falls sich der Anhang nicht öffnen lässt, besuchen Sie bitte unsere Website und laden Sie das Programm "
    "dort herunter.\n"
    "\n"
    "Viel Spaß damit!";

// Strips spaces, tabs and line breaks from both ends; an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
    const char* space = " \t\r\n";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

void RegisterMailPairs() {
    // The footer is registered with its English text as the key, which is what MailFooter looks
    // up.
    app::AddPairUtf8(kFooter, (std::string(kFooterGerman) + "@").c_str());
    app::AddPairUtf8("Separate several recipients with semicolons.", "Mehrfachempfänger mit Semikolons trennen.@");
    app::AddPairUtf8("Example:", "Beispiel:@");
    app::AddPairUtf8("The program could not be packed for sending:",
                     "Das Programm konnte nicht zum Verschicken gepackt werden:@");
    app::AddPairUtf8("This address cannot be used:", "Diese Adresse kann nicht verwendet werden:@");
    app::AddPairUtf8("Cannot open %s", "%s kann nicht geöffnet werden@");
    app::AddPairUtf8("Cannot read %s", "%s kann nicht gelesen werden@");
    app::AddPairUtf8("%s is not a file.", "%s ist keine Datei.@");
    app::AddPairUtf8("%s is too large to pack.", "%s ist zu groß zum Packen.@");
    app::AddPairUtf8("%s changed while it was being read.", "%s hat sich beim Lesen geändert.@");
    app::AddPairUtf8("The archive %s cannot be written", "Das Archiv %s kann nicht geschrieben werden@");
    app::AddPairUtf8("The archive would hold %s twice.", "Das Archiv enthielte %s zweimal.@");
    app::AddPairUtf8("The archive entry needs a name.", "Der Eintrag im Archiv braucht einen Namen.@");
    app::AddPairUtf8("Too many files to pack into one archive.", "Zu viele Dateien für ein Archiv.@");
    app::AddPairUtf8("The program is too large to pack.", "Das Programm ist zu groß zum Packen.@");
    app::AddPairUtf8("The compressor failed.", "Das Komprimieren ist fehlgeschlagen.@");
    app::AddPairUtf8("No such file or folder", "Datei oder Ordner nicht vorhanden@");
    app::AddPairUtf8("Permission denied", "Zugriff verweigert@");
    app::AddPairUtf8("Is a folder", "Ist ein Ordner@");
    app::AddPairUtf8("A part of the path is not a folder", "Ein Teil des Pfades ist kein Ordner@");
    app::AddPairUtf8("The disk is full", "Der Datenträger ist voll@");
    app::AddPairUtf8("The disk is read-only", "Der Datenträger ist schreibgeschützt@");
    app::AddPairUtf8("Input/output error", "Ein-/Ausgabefehler@");
    app::AddPairUtf8("Too many open files", "Zu viele offene Dateien@");
    app::AddPairUtf8("The name is too long", "Der Name ist zu lang@");
    app::AddPairUtf8("Not enough memory", "Nicht genug Speicher@");
    app::AddPairUtf8("System error %d", "Systemfehler %d@");
}

std::string SystemReason(int errorNumber) {
    // Our own words: the system's depend on translations a machine may not have installed.
    const char* english = nullptr;
    switch (errorNumber) {
        case ENOENT: english = "No such file or folder"; break;
        case EACCES:
        case EPERM: english = "Permission denied"; break;
        case EISDIR: english = "Is a folder"; break;
        case ENOTDIR: english = "A part of the path is not a folder"; break;
        case ENOSPC:
        case EDQUOT: english = "The disk is full"; break;
        case EROFS: english = "The disk is read-only"; break;
        case EIO: english = "Input/output error"; break;
        case EMFILE:
        case ENFILE: english = "Too many open files"; break;
        case ENAMETOOLONG: english = "The name is too long"; break;
        case ENOMEM: english = "Not enough memory"; break;
        default: break;
    }
    // Unknown codes fall back to the numbered text, e.g. 75 yields the translated "System error
    // %d" with 75 in place of %d.
    if (english) return app::Tr(english);
    std::string text = app::Tr("System error %d");
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(errorNumber));
    return text;
}

std::string MailFooter(const std::string& siteAddress) { return MailFooter(siteAddress, app::UserLanguage()); }

// Only the first %s is replaced; a translation without one leaves the address out.
std::string MailFooter(const std::string& siteAddress, int language) {
    std::string text = app::Translator().Translate(kFooter, language);
    std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, siteAddress);
    return text;
}

namespace {

bool LineBreakOrTab(char c) { return c == '\r' || c == '\n' || c == '\t'; }

// Line breaks and tabs as ";": a run of them (with spaces between) is one separator, and one
// next to a ";" or at either end of the field merges into it, so that "a;\r\nb" stays two.
std::string LineBreaksAsSeparators(const std::string& to) {
    std::string out;
    std::size_t i = 0;
    // Trace: "a\r\n b" becomes "a;b", while "a;\r\nb" stays "a;b" because that run follows a ";".
    while (i < to.size()) {
        if (!LineBreakOrTab(to[i])) {
            out += to[i++];
            continue;
        }
        while (i < to.size() && (LineBreakOrTab(to[i]) || to[i] == ' ')) ++i;
        // Spaces already copied are looked past when deciding whether a separator came just
        // before.
        const std::size_t last = out.find_last_not_of(' ');
        const bool afterSeparator = last == std::string::npos || out[last] == ';' || out[last] == ',';
        const bool beforeSeparator = i == to.size() || to[i] == ';' || to[i] == ',';
        if (!afterSeparator && !beforeSeparator) out += ';';
    }
    return out;
}

}  // namespace

// Checks the trimmed parts in order and returns the first one the platform refuses, as it was
// written.
std::string FirstRefusedRecipient(const std::string& to) {
    for (const std::string& r : SplitRecipients(to))
        if (!platform::RecipientUsable(r)) return r;
    return {};
}

std::vector<std::string> SplitRecipients(const std::string& field) {
    const std::string to = LineBreaksAsSeparators(field);
    std::vector<std::string> out;
    std::size_t start = 0;
    // Stops at the first empty part, so "a;;b" yields only "a", and a trailing ";" adds nothing.
    for (;;) {
        std::size_t end = to.find_first_of(";,", start);
        std::string part = Trim(to.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (part.empty()) break;
        out.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool SendAllowed(const std::string& to) {
    return !to.empty() && to.find('@') != std::string::npos && to.find('.') != std::string::npos;
}

}  // namespace mail
