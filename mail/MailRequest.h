#pragma once
// One mail to hand to the mail system: recipients, subject, note text, the attachments and
// where they go in the text. Owned by the mail thread; reports its steps to a progress sink.
#include "platform/shell/MailSystem.h"

#include <memory>
#include <stop_token>
#include <string>

namespace mail {

// Receives the steps of a send; may be called from the mail thread.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetStep(const std::string& text, int percent) = 0;
};

class MailRequest {
public:
    enum Error : int {
        kReady = 0,
        kNoMailLibrary = 1,
        kNoSendEntry = 2,
        kNoMemoryForRecipient = 3,
        kNoMemoryForAttachment = 5,
    };

    MailRequest(std::shared_ptr<platform::MailSystem> mailSystem, std::string tempFolder);

    // The pending error; reading it clears it.
    int TakeError();

    void AddRecipient(const std::string& name);
    // With zip the file is packed first and the archive attached in its place.
    void AddAttachment(const std::string& path, const std::string& displayName, bool zip);
    void SetProgress(ProgressSink* progress) { progress_ = progress; }
    void SetSubject(const std::string& subject) { message_.subject = subject; }
    void SetNoteText(const std::string& text) { message_.noteText = text; }
    void SetOriginator(const std::string& name) { message_.originator = name; }
    // Once stop is requested, packing ends and the hand-over stops waiting.
    void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }

    // Hands the mail over; the mail system's result, 0 on success.
    int Send(unsigned flags);

    const platform::MailMessage& Message() const { return message_; }
    // Why the last packing failed; empty when it did not.
    const std::string& PackError() const { return packError_; }

    // Shows a step (the English text, translated here) on the progress sink, if any.
    void Step(const std::string& english, int percent);

private:
    std::shared_ptr<platform::MailSystem> mailSystem_;
    std::string tempFolder_;
    platform::MailMessage message_;
    ProgressSink* progress_ = nullptr;
    int error_ = kReady;
    std::stop_token stop_;
    std::string packError_;
};

}  // namespace mail
