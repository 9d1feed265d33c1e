#include "mail/IMapiThread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace mail {

CIMapiThread::CIMapiThread(std::unique_ptr<MailRequest> request) : request_(std::move(request)) {}

CIMapiThread::~CIMapiThread() { Join(); }

void CIMapiThread::SetProgramFile(const std::string& path, const std::string& displayName) {
    programPath_ = path;
    programName_ = displayName;
}

void CIMapiThread::Start(std::function<void(int)> done) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, done = std::move(done)] { Run(done); });
}

void CIMapiThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CIMapiThread::Run(const std::function<void(int)>& done) {
    // One step below normal, so packing the program does not slow the desktop.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 1);
    int result = kResultFallBack;
    if (!programPath_.empty()) request_->AddAttachment(programPath_, programName_, true);
    if (!request_->PackError().empty()) {
        result = kResultPackFailed;
    } else if (request_->TakeError() == MailRequest::kReady) {
        request_->Step("Start sending mail...", 80);
        result = request_->Send(0);
        request_->Step("Done !", 100);
        std::this_thread::sleep_for(doneWait_);
    }
    if (done) done(result);
}

}  // namespace mail
