#pragma once
// Records the mails it is given; nothing is sent.
#include "platform/shell/MailSystem.h"

#include <mutex>

namespace platform {

class FakeMailSystem : public MailSystem {
public:
    bool Available() override { return available; }
    int Send(const MailMessage& message) override {
        std::lock_guard lock(mutex);
        sent.push_back(message);
        return sendResult;
    }
    std::vector<MailMessage> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }

    std::mutex mutex;
    bool available = true;
    int sendResult = kMailSuccess;
    std::vector<MailMessage> sent;
};

}  // namespace platform
