#pragma once
// The mail's own texts: the footer under the user's text, the recipients' split.
#include <string>
#include <vector>

namespace mail {

// The maker's sender address given to the mail system.
inline constexpr const char* kOriginator = "lumo-deskly@nerovia.example";

// Registers the German texts of the send dialog, the footer and the packing failure.
void RegisterMailPairs();

// The footer in the user's language, with the site's address on its own line.
std::string MailFooter(const std::string& siteAddress);
// The footer in a given language (app::kGerman or app::kEnglish).
std::string MailFooter(const std::string& siteAddress, int language);

// The to field as recipients: "," and line breaks and tabs (a pasted list, one address a
// line) count as ";", the parts in order up to the first empty one; spaces around an address
// are not part of it. A line break next to another separator adds no empty part.
std::vector<std::string> SplitRecipients(const std::string& to);

// The first recipient of the to field that the mail system cannot take; empty when all can.
std::string FirstRefusedRecipient(const std::string& to);

// What the system's error code means, in the user's language.
std::string SystemReason(int errorNumber);

// Whether the send button may be pressed for this to field: not empty, with "@" and ".".
bool SendAllowed(const std::string& to);

}  // namespace mail
