/*
 * Collects a mail message, packs attachments on request, and hands the message to the mail system.
 * Errors from adding recipients or attachments are kept in error_ for TakeError, while packing
 * failures go to packError_. The stop token reaches both the packer's progress callback and the
 * mail system's send.
 */
#include "mail/MailRequest.h"

#include "app/Translator.h"
#include "mail/ProgramArchive.h"

#include <new>

namespace mail {

MailRequest::MailRequest(std::shared_ptr<platform::MailSystem> mailSystem, std::string tempFolder)
    : mailSystem_(std::move(mailSystem)), tempFolder_(std::move(tempFolder)) {
    // Without a mail system the request starts in error, so the thread does not send.
    if (!mailSystem_) error_ = kNoMailLibrary;
}

int MailRequest::TakeError() {
    int e = error_;
    error_ = kReady;
    return e;
}

void MailRequest::Step(const std::string& english, int percent) {
    if (progress_) progress_->SetStep(app::Tr(english), percent);
}

void MailRequest::AddRecipient(const std::string& name) {
    try {
        message_.recipients.push_back(name);
    } catch (const std::bad_alloc&) {
        error_ = kNoMemoryForRecipient;
    }
}

void MailRequest::AddAttachment(const std::string& path, const std::string& displayName, bool zip) {
    platform::MailAttachment attachment{path, displayName, 0};
    if (zip) {
        Step("Start compressing program...", 40);
        // The bar moves from 40 to 60 % with the bytes packed.
        const std::string packing = app::Tr("Start compressing program...");
        int shown = 40;
        // Maps packed bytes to 40–60 %, e.g. 3 of 4 MB gives 55; the sink is told only when the
        // value changes, and returning false cancels packing once stop is requested.
        auto progress = [&](std::uint64_t done, std::uint64_t total) {
            const int percent = total ? 40 + static_cast<int>(done * 20 / total) : 60;
            if (percent != shown && progress_) progress_->SetStep(packing, percent);
            shown = percent;
            return !stop_.stop_requested();
        };
        PackedProgram packed;
        packError_.clear();
        // packError_ ends empty on success and non-empty on any failure, which the thread checks
        // before sending; the archive path is attached either way.
        if (PackProgram(path, tempFolder_, packed, &packError_, progress))
            packError_.clear();
        else if (packError_.empty())
            packError_ = "unknown reason";
        attachment.path = packed.path;
        attachment.displayName = packed.displayName;
    }
    Step("Start attaching program...", 60);
    try {
        message_.attachments.push_back(attachment);
    } catch (const std::bad_alloc&) {
        error_ = kNoMemoryForAttachment;
    }
}

int MailRequest::Send(unsigned /*flags*/) {
    if (!mailSystem_) return platform::kMailFailure;
    // One space per attachment at the end of the text; each attachment takes its place there.
    platform::MailMessage mail = message_;
    const std::size_t base = mail.noteText.size();
    for (std::size_t i = 0; i < mail.attachments.size(); ++i) {
        mail.noteText += ' ';
        mail.attachments[i].position = base + i;
    }
    return mailSystem_->Send(mail, stop_);
}

}  // namespace mail
