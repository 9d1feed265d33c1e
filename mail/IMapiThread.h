#pragma once
// The mail thread: owns one complete mail request, packs and attaches the program, hands
// the mail over and reports the result once. Started only when the request is complete.
#include "mail/MailRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

namespace mail {

// The send's result when the program could not be packed (no mail system code).
inline constexpr int kResultPackFailed = 1000;
// The result the fall-back runs with when nothing was sent.
inline constexpr int kResultFallBack = 999;

class CIMapiThread {
public:
    explicit CIMapiThread(std::unique_ptr<MailRequest> request);
    // Stops the run and waits for it to end.
    ~CIMapiThread();
    CIMapiThread(const CIMapiThread&) = delete;
    CIMapiThread& operator=(const CIMapiThread&) = delete;

    MailRequest& Request() { return *request_; }
    // The program file, packed and attached on the thread before the mail goes out.
    void SetProgramFile(const std::string& path, const std::string& displayName);
    // How long "Done !" stays before the result is reported.
    void SetDoneWait(std::chrono::milliseconds wait) { doneWait_ = wait; }

    // Starts the run; at its end `done` is called on the thread with the result, unless the
    // run was stopped.
    void Start(std::function<void(int result)> done);
    bool Started() const { return thread_.joinable(); }
    // Ends the run soon: packing stops, the hand-over stops waiting for the mail program
    // (which goes on by itself), and no result is reported.
    void Stop() { stop_.request_stop(); }
    void Join();

private:
    void Run(const std::function<void(int)>& done);

    std::unique_ptr<MailRequest> request_;
    std::string programPath_;
    std::string programName_;
    std::chrono::milliseconds doneWait_{500};
    std::stop_source stop_;
    std::thread thread_;
};

}  // namespace mail
