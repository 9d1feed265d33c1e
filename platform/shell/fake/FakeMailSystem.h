#pragma once
// Records the mails it is given; nothing is sent.
#include "platform/shell/MailSystem.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace platform {

class FakeMailSystem : public MailSystem {
public:
    bool Available() override { return available; }
    int Send(const MailMessage& message, std::stop_token stop) override {
        std::unique_lock lock(mutex);
        sent.push_back(message);
        if (holdUntilStopped) {
            // A mail program that takes its time: the send ends only when it is abandoned.
            std::condition_variable_any never;
            never.wait(lock, stop, [] { return false; });
            stopSeen = stop.stop_requested();
        }
        return sendResult;
    }
    std::vector<MailMessage> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }

    std::mutex mutex;
    bool available = true;
    int sendResult = kMailSuccess;
    bool holdUntilStopped = false;
    bool stopSeen = false;
    std::vector<MailMessage> sent;
};

}  // namespace platform
