#pragma once
// Handing a finished mail to the user's mail program. A send's result is the mail
// system's code: 0 when the mail was handed over, anything else when it was not.
#include <algorithm>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

constexpr int kMailSuccess = 0;
// The mail program could not be started or refused the mail.
constexpr int kMailFailure = 2;

struct MailAttachment {
    std::string path;
    std::string displayName;   // may be empty
    std::size_t position = 0;  // where in the note text the attachment goes
};

// Texts are UTF-8, as all text in memory.
struct MailMessage {
    std::string subject;
    std::string noteText;
    std::string originator;
    std::vector<std::string> recipients;
    std::vector<MailAttachment> attachments;
};

// Whether the hand-over can take this text as one recipient: an address with an "@" that
// no mail program reads as an option or as a whole mailto: link (in any letter case), and
// without control characters.
inline bool RecipientUsable(const std::string& recipient) {
    if (recipient.empty() || recipient.front() == '-' || recipient.find('@') == std::string::npos) return false;
    static constexpr char kScheme[] = "mailto:";
    bool scheme = recipient.size() >= sizeof kScheme - 1;
    for (std::size_t i = 0; scheme && i < sizeof kScheme - 1; ++i) {
        char c = recipient[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        scheme = c == kScheme[i];
    }
    if (scheme) return false;
    return std::ranges::none_of(recipient, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

class MailSystem {
public:
    virtual ~MailSystem() = default;
    // Whether there is a mail system at all; the answer is found once and kept.
    virtual bool Available() = 0;
    // Blocks until the mail program has taken the mail or refused it; runs on a worker thread.
    // Once `stop` is requested it stops waiting: a mail program already started goes on by
    // itself, and the send counts as handed over.
    virtual int Send(const MailMessage& message, std::stop_token stop) = 0;
};

}  // namespace platform
