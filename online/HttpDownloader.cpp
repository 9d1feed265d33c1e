#include "online/HttpDownloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace online {
namespace {

bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Browser-style canonical form: blanks, control characters and bytes outside ASCII are
// percent-encoded; everything else stays as written.
bool CanonicalizeUrl(const std::string& url, std::string& out, std::string& error) {
    static const char hex[] = "0123456789ABCDEF";
    out.clear();
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() >= HttpDownloader::kMaxUrlLength) {
        error = "The URL is too long.";
        return false;
    }
    return true;
}

struct TransferContext {
    CURL* curl = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

std::string TooLargeText(std::size_t limit) {
    return "The server's answer is larger than " + std::to_string(limit / 1024) + " KB and was not accepted.";
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<TransferContext*>(user);
    const size_t total = size * count;
    long code = 0;
    curl_easy_getinfo(ctx->curl, CURLINFO_RESPONSE_CODE, &code);
    // Bodies of authentication challenges, redirects and errors are not kept.
    if (code != 200) return total;
    if (total > ctx->maxBody - std::min(ctx->maxBody, ctx->body.size())) {
        ctx->tooLarge = true;
        return 0;  // ends the transfer
    }
    for (size_t at = 0; at < total; at += HttpDownloader::kReadPiece) {
        if (ctx->cancel->load()) return 0;
        ctx->body.append(data + at, std::min(HttpDownloader::kReadPiece, total - at));
    }
    return total;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TransferContext*>(user)->cancel->load() ? 1 : 0;
}

bool IsConnectFailure(CURLcode rc) {
    return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY;
}

// Loopback never goes through a proxy; other proxy settings come from the environment.
std::string NoProxyList() {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string list = env && *env ? std::string(env) + "," : std::string();
    return list + "localhost,127.0.0.1,::1";
}

}  // namespace

std::string ControlCharactersToBlanks(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

HttpDownloader::HttpDownloader(const std::string& agentText) : agent_(agentText), hasSession_(GlobalInit()) {}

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
    return servingTicket_ != nextTicket_;
}

std::string HttpDownloader::GetLastErrorText() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

bool HttpDownloader::StartDownload(const std::string& url, DownloadCallback callback, void* param) {
    if (cancel_) return false;
    ReapFinishedWorkers();
    std::lock_guard lock(mutex_);
    auto& job = jobs_[url];
    if (!job) job = std::make_shared<DownloadJob>();
    job->succeeded = false;
    job->failed = false;
    job->callback = callback;
    job->param = param;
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

void HttpDownloader::Run(std::string url, std::uint64_t ticket, std::shared_ptr<std::atomic<bool>> done) {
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
        ++servingTicket_;
    }
    changed_.notify_all();
    if (callback && !cancel_) callback(url, !outcome.ok, param);
    *done = true;
}

HttpDownloader::Outcome HttpDownloader::Transfer(const std::string& url) {
    Outcome out;
    if (!hasSession_) {
        out.error = "The internet session could not be created.";
        return out;
    }
    std::string canonical;
    if (!CanonicalizeUrl(url, canonical, out.error)) return out;

    std::string userName, password;
    long connectTimeout, lowSpeedTime;
    int retries;
    std::chrono::milliseconds backoff;
    std::chrono::milliseconds deadline;
    std::size_t maxBody;
    {
        std::lock_guard lock(mutex_);
        deadline = deadline_;
        maxBody = maxBodySize_;
        userName = userName_;
        password = password_;
        connectTimeout = static_cast<long>(connectTimeout_.count());
        lowSpeedTime = static_cast<long>(lowSpeedTime_.count());
        retries = connectRetries_;
        backoff = connectBackoff_;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return out;
    }
    TransferContext ctx;
    ctx.curl = curl;
    ctx.cancel = &cancel_;
    ctx.maxBody = maxBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string noProxy = NoProxyList();
    curl_slist* headers = nullptr;
    // No cache anywhere on the way: always the server's current file.
    headers = curl_slist_append(headers, "Accept: text/*, image/*");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    curl_easy_setopt(curl, CURLOPT_URL, canonical.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedTime);
    // A declared length over the limit fails before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
    if (!userName.empty() || !password.empty()) {
        // Credentials answer the server's challenge; they never follow a redirect elsewhere.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        if (!userName.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, userName.c_str());
        if (!password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    auto remaining = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()); };
    CURLcode rc = CURLE_OK;
    for (int attempt = 0;; ++attempt) {
        ctx.body.clear();
        errorBuffer[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, remaining().count())));
        rc = curl_easy_perform(curl);
        if (!IsConnectFailure(rc) || attempt >= retries || cancel_) break;
        if (remaining() <= backoff || !WaitBackoff(backoff)) break;
    }

    if (ctx.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        out.error = TooLargeText(maxBody);
    } else if (rc == CURLE_OPERATION_TIMEDOUT && remaining() < std::chrono::milliseconds(250)) {
        // curl's own clock may end the transfer a moment before ours says the deadline is
        // reached; either way the answer took too long.
        out.error = "The server did not complete its answer within " + std::to_string(deadline.count() / 1000) +
                    " seconds.";
    } else if (rc != CURLE_OK) {
        out.error = ControlCharactersToBlanks(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    } else {
        long code = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            out.error = curl_easy_strerror(CURLE_BAD_FUNCTION_ARGUMENT);
        } else if (code != 200) {
            char text[64];
            std::snprintf(text, sizeof text, "HttpQueryInfo returned [%ld]", code);
            out.error = text;
        } else {
            out.ok = true;
            out.body = std::move(ctx.body);
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

bool HttpDownloader::WaitBackoff(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, delay, [&] { return cancel_.load(); });
}

std::string HttpDownloader::HideCredential(std::string text) const {
    if (password_.empty()) return text;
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
    for (auto& t : finished) t.join();
}

void HttpDownloader::Shutdown() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        cancel_ = true;
        workers.swap(workers_);
    }
    changed_.notify_all();
    for (auto& w : workers) {
        if (w.thread.get_id() == std::this_thread::get_id())
            w.thread.detach();  // destroyed from its own callback
        else if (w.thread.joinable())
            w.thread.join();
    }
    std::lock_guard lock(mutex_);
    jobs_.clear();
}

}  // namespace online
