/*
 * Runs one mail request on its own thread: it packs and attaches the program, sends if no error is
 * pending, waits so the last step stays visible, then reports the result. A stop source shared
 * with the request cuts packing and the hand-over short and suppresses the report. The destructor
 * stops the run and joins the thread.
 */
#include "mail/IMapiThread.h"

#include <sys/resource.h>
#include <unistd.h>
#include <condition_variable>
#include <mutex>

namespace mail {

CIMapiThread::CIMapiThread(std::unique_ptr<MailRequest> request) : request_(std::move(request)) {
    request_->SetStopToken(stop_.get_token());
}

CIMapiThread::~CIMapiThread() {
    Stop();
    Join();
}

void CIMapiThread::SetProgramFile(const std::string& path, const std::string& displayName) {
    programPath_ = path;
    programName_ = displayName;
}

void CIMapiThread::Start(std::function<void(int)> done) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, done = std::move(done)] { Run(done); });
}

void CIMapiThread::Join() {
    // A thread joining itself raises an error, so a Join from the run's own thread is skipped.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CIMapiThread::Run(const std::function<void(int)>& done) {
    // One step below normal, so packing the program does not slow the desktop.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 1);
    int result = kResultFallBack;
    if (!programPath_.empty()) request_->AddAttachment(programPath_, programName_, true);
    if (stop_.stop_requested()) return;
    if (!request_->PackError().empty()) {
        result = kResultPackFailed;
    } else if (request_->TakeError() == MailRequest::kReady) {
        request_->Step("Start sending mail...", 80);
        result = request_->Send(0);
        request_->Step("Done !", 100);
        std::mutex mutex;
        std::unique_lock lock(mutex);
        // Waits for doneWait_ or until stop is requested, whichever comes first, because the
        // predicate never holds.
        std::condition_variable_any().wait_for(lock, stop_.get_token(), doneWait_, [] { return false; });
    }
    if (done && !stop_.stop_requested()) done(result);
}

}  // namespace mail
