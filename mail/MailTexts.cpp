#include "mail/MailTexts.h"

#include "app/Translator.h"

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

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

void RegisterMailPairs() {
    app::AddPairUtf8(kFooter, (std::string(kFooterGerman) + "@").c_str());
    app::AddPairUtf8("Separate several recipients with semicolons.", "Mehrfachempfänger mit Semikolons trennen.@");
    app::AddPairUtf8("Example:", "Beispiel:@");
    app::AddPairUtf8("The program could not be packed for sending:", "Das Programm konnte nicht zum Verschicken gepackt werden:@");
}

std::string MailFooter(const std::string& siteAddress) { return MailFooter(siteAddress, app::UserLanguage()); }

std::string MailFooter(const std::string& siteAddress, int language) {
    std::string text = app::Translator().Translate(kFooter, language);
    std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, siteAddress);
    return text;
}

std::vector<std::string> SplitRecipients(const std::string& to) {
    std::vector<std::string> out;
    std::size_t start = 0;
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
