#pragma once
// Handing a finished mail to the user's mail program. A send's result is the mail
// system's code: 0 when the mail was handed over, anything else when it was not.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

constexpr int kMailSuccess = 0;
// The mail program could not be started or refused the mail.
constexpr int kMailFailure = 2;

struct MailAttachment {
    std::string path;
    std::string displayName;  // may be empty
    std::size_t position = 0;  // where in the note text the attachment goes
};

// Texts are core strings (Windows-1252 bytes, possibly with UTF-8 runs).
struct MailMessage {
    std::string subject;
    std::string noteText;
    std::string originator;
    std::vector<std::string> recipients;
    std::vector<MailAttachment> attachments;
};

class MailSystem {
public:
    virtual ~MailSystem() = default;
    // Whether there is a mail system at all; the answer is found once and kept.
    virtual bool Available() = 0;
    // Blocks until the mail program has taken the mail or refused it; runs on a worker thread.
    virtual int Send(const MailMessage& message) = 0;
};

}  // namespace platform
