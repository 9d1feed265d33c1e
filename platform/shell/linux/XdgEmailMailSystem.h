#pragma once
// The desktop's mail hand-over: xdg-email, when it is found on PATH, started without a
// shell with the subject, the body, the attachments and one argument per recipient.
#include "platform/shell/MailSystem.h"

#include <mutex>

namespace platform {

class XdgEmailMailSystem : public MailSystem {
public:
    // How long a send waits for xdg-email; a mail program still running after that has the mail.
    explicit XdgEmailMailSystem(int waitSeconds = 30) : waitSeconds_(waitSeconds) {}

    bool Available() override;
    int Send(const MailMessage& message, std::stop_token stop) override;

    // The arguments after the program's own path.
    static std::vector<std::string> Arguments(const MailMessage& message);

private:
    std::string Program();

    int waitSeconds_;
    std::once_flag found_;
    std::string program_;
};

// The first executable of that name in the folders of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace platform
