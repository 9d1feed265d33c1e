/*
 * Runs each started URL on a thread of its own, but lets only one transfer proceed at a time,
 * through tickets. StartDownload hands out nextTicket_, and Run waits on changed_ until
 * servingTicket_ reaches its ticket. Run then has Transfer copy the settings under mutex_ into a
 * FetchRequest and run the helper. The outcome lands in the DownloadJob kept under the URL,
 * servingTicket_ advances to wake the next worker, and the callback runs outside the lock.
 * StartDownload joins finished threads; Shutdown cancels, wakes the waiters and joins the rest.
 */
#include "online/HttpDownloader.h"

#include "online/FetchProcess.h"
#include "online/fetch/FetchProtocol.h"

#include <unistd.h>
#include <algorithm>
#include <system_error>

namespace online {
namespace {

// Browser-style canonical form: blanks, control characters and bytes outside ASCII are
// percent-encoded; everything else stays as written.
bool CanonicalizeUrl(const std::string& url, std::string& out, std::string& error) {
    static const char hex[] = "0123456789ABCDEF";
    out.clear();
    for (unsigned char c : url) {
        // Space and every control byte, DEL and above, and the three quote and angle characters
        // become %XX; a space becomes "%20" and byte 0xC3 becomes "%C3".
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    // Checked after encoding, so each encoded byte counts three; a result of exactly 260
    // characters already fails.
    if (out.size() >= HttpDownloader::kMaxUrlLength) {
        error = "The URL is too long.";
        return false;
    }
    return true;
}

}  // namespace

HttpDownloader::HttpDownloader(const std::string& agentText) : agent_(agentText) {}

HttpDownloader::~HttpDownloader() { Shutdown(); }

void HttpDownloader::SetUserName(const std::string& userName) {
    std::lock_guard lock(mutex_);
    userName_ = userName;
}

void HttpDownloader::SetPassword(const std::string& password) {
    std::lock_guard lock(mutex_);
    password_ = password;
}

void HttpDownloader::SetConnectRetries(int retries, std::chrono::milliseconds backoff) {
    std::lock_guard lock(mutex_);
    // A negative retry count becomes zero.
    connectRetries_ = std::max(0, retries);
    connectBackoff_ = backoff;
}

void HttpDownloader::SetTimeouts(std::chrono::seconds connectTimeout, std::chrono::seconds lowSpeedTime) {
    std::lock_guard lock(mutex_);
    connectTimeout_ = connectTimeout;
    lowSpeedTime_ = lowSpeedTime;
}

void HttpDownloader::SetDeadline(std::chrono::milliseconds deadline) {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
}

void HttpDownloader::SetHelperGrace(std::chrono::milliseconds grace) {
    std::lock_guard lock(mutex_);
    helperGrace_ = grace;
}

void HttpDownloader::SetMaxBodySize(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    maxBodySize_ = bytes;
}

std::size_t HttpDownloader::JobCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool HttpDownloader::IsBusy() const {
    std::lock_guard lock(mutex_);
    // Equal tickets mean every started transfer has advanced servingTicket_.
    return servingTicket_ != nextTicket_;
}

std::string HttpDownloader::GetLastErrorText() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

bool HttpDownloader::StartDownload(const std::string& url, DownloadCallback callback, void* param) {
    // cancel_ is atomic, so this early refusal needs no lock.
    if (cancel_) return false;
    // Called before taking mutex_, because it takes the lock itself and then joins threads.
    ReapFinishedWorkers();
    std::lock_guard lock(mutex_);
    // A restarted URL reuses its job: the flags are reset, but the old body stays until the new
    // transfer ends, so GetResult meanwhile returns it.
    auto& job = jobs_[url];
    if (!job) job = std::make_shared<DownloadJob>();
    job->succeeded = false;
    job->failed = false;
    job->callback = callback;
    job->param = param;
    // The counter only advances once the thread exists, so a thread that fails to start leaves no
    // ticket that later workers would wait on forever.
    const std::uint64_t ticket = nextTicket_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        workers_.push_back({std::thread(&HttpDownloader::Run, this, url, ticket, done), done});
    } catch (const std::system_error&) {
        lastError_ = "Could not start thread!";
        return false;
    }
    ++nextTicket_;
    return true;
}

void HttpDownloader::Run(const std::string& url, std::uint64_t ticket, const std::shared_ptr<std::atomic<bool>>& done) {
    std::shared_ptr<DownloadJob> job;
    {
        std::unique_lock lock(mutex_);
        // Wait for the transfers started before this one.
        changed_.wait(lock, [&] { return cancel_ || servingTicket_ == ticket; });
        if (cancel_) {
            *done = true;
            return;
        }
        auto it = jobs_.find(url);
        if (it != jobs_.end()) job = it->second;
    }
    Outcome outcome;
    // Without a job the transfer is skipped, but the ticket below still advances.
    if (job) outcome = Transfer(url);
    DownloadCallback callback = nullptr;
    void* param = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (job && !cancel_) {
            job->succeeded = outcome.ok;
            job->failed = !outcome.ok;
            if (outcome.ok) {
                job->body = std::move(outcome.body);
                job->body.push_back('\0');
                job->errorText.clear();
            } else {
                job->errorText = HideCredential(outcome.error);
            }
            callback = job->callback;
            param = job->param;
        }
        // Advanced on success, failure and a missing job alike; otherwise every later worker would
        // wait forever.
        ++servingTicket_;
    }
    changed_.notify_all();
    // Called outside the lock, so the callback may call GetResult or StartDownload. done is set
    // only afterwards, so a worker still inside its callback is not reaped.
    if (callback && !cancel_) callback(url, !outcome.ok, param);
    *done = true;
}

HttpDownloader::Outcome HttpDownloader::Transfer(const std::string& url) {
    Outcome out;
    // libcurl runs in a helper process of its own; without it there is no session.
    const std::string program = FindFetchProgram();
    if (program.empty()) {
        out.error = fetch::kNoSessionText;
        return out;
    }
    fetch::FetchRequest request;
    if (!CanonicalizeUrl(url, request.url, out.error)) return out;

    // Negative settings become 0 and larger ones the protocol's maximum.
    auto clamp = [](std::int64_t value, std::int64_t max) { return std::clamp<std::int64_t>(value, 0, max); };
    std::chrono::milliseconds grace;
    {
        std::lock_guard lock(mutex_);
        grace = helperGrace_;
        request.userName = userName_;
        request.password = password_;
        request.connectTimeoutSeconds = clamp(connectTimeout_.count(), fetch::kMaxDurationMs / 1000);
        request.lowSpeedTimeSeconds = clamp(lowSpeedTime_.count(), fetch::kMaxDurationMs / 1000);
        request.retries = clamp(connectRetries_, fetch::kMaxRetries);
        request.backoffMs = clamp(connectBackoff_.count(), fetch::kMaxDurationMs);
        request.deadlineMs = clamp(deadline_.count(), fetch::kMaxDurationMs);
        request.maxBodySize = static_cast<std::int64_t>(
            std::min<std::uint64_t>(maxBodySize_, static_cast<std::uint64_t>(fetch::kMaxBodyLimit)));
    }
    request.parentPid = ::getpid();
    request.agent = agent_;

    // cancel_ is passed through, so Shutdown also ends a running helper.
    fetch::FetchAnswer answer = RunFetchProgram(program, request, cancel_, grace);
    out.ok = answer.ok;
    out.body = std::move(answer.body);
    out.error = std::move(answer.error);
    return out;
}

std::string HttpDownloader::HideCredential(std::string text) const {
    if (password_.empty()) return text;
    // Every occurrence becomes eight asterisks, and the search resumes just past them; with
    // password "pw", "user:pw@x" becomes "user:********@x".
    for (auto at = text.find(password_); at != std::string::npos; at = text.find(password_, at + 8))
        text.replace(at, password_.size(), "********");
    return text;
}

bool HttpDownloader::GetResult(const std::string& url, std::string& bytes) {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(url);
    if (it == jobs_.end()) return false;
    const DownloadJob& job = *it->second;
    if (job.failed) {
        bytes = job.errorText;
        // Only the first failure read while lastError_ is empty is kept; nothing here clears it.
        if (lastError_.empty()) lastError_ = job.errorText;
    } else {
        bytes = job.body;
    }
    return true;
}

void HttpDownloader::ReapFinishedWorkers() {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            // A worker calling from its own callback is still running: it is reaped later.
            if (*it->done && it->thread.get_id() != std::this_thread::get_id()) {
                finished.push_back(std::move(it->thread));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined after the lock is released, so waiting never holds mutex_.
    for (auto& t : finished) t.join();
}

void HttpDownloader::Shutdown() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_, so a worker in changed_.wait cannot miss it between its check and its
        // sleep.
        cancel_ = true;
        workers.swap(workers_);
    }
    changed_.notify_all();
    for (auto& w : workers) {
        // A thread cannot join itself, so the one running this from its callback is detached.
        if (w.thread.get_id() == std::this_thread::get_id())
            w.thread.detach();  // destroyed from its own callback
        else if (w.thread.joinable())
            w.thread.join();
    }
    std::lock_guard lock(mutex_);
    // Cleared only after the other workers have been joined.
    jobs_.clear();
}

}  // namespace online
