#pragma once
// Background HTTP GET from the content server. Each transfer runs on a worker thread of
// its own, which hands the HTTP part to the fetch helper process (see FetchProcess.h);
// the outcome stays in memory under its URL until the owner collects it.
// Transfers on one downloader run one after the other, in the order they were started.
#include "online/FetchProcess.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace online {

// Called on the worker thread when a transfer has ended; never after Shutdown() began.
using DownloadCallback = void (*)(const std::string& url, bool failed, void* param);

// The last outcome of one URL.
struct DownloadJob {
    bool succeeded = false;
    bool failed = false;
    std::string body;       // the response body followed by one zero byte
    std::string errorText;  // empty after a successful transfer
    DownloadCallback callback = nullptr;
    void* param = nullptr;
};

class HttpDownloader {
public:
    static constexpr int kDefaultConnectRetries = 5;
    static constexpr std::chrono::milliseconds kDefaultConnectBackoff{3000};
    // A stalled server must not pin a worker thread forever.
    static constexpr std::chrono::seconds kDefaultConnectTimeout{30};
    static constexpr std::chrono::seconds kDefaultLowSpeedTime{30};
    // A server that trickles must not keep a transfer (and "contacting server") up forever.
    static constexpr std::chrono::seconds kDefaultDeadline{120};
    // Far beyond any feed or picture of the content server; larger bodies fail.
    static constexpr std::size_t kDefaultMaxBodySize = 4u << 20;
    static constexpr std::size_t kMaxUrlLength = 260;

    // `agentText` is sent as the whole User-Agent value.
    explicit HttpDownloader(const std::string& agentText);
    ~HttpDownloader();
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    // The answer to the server's authentication challenge.
    void SetUserName(const std::string& userName);
    void SetPassword(const std::string& password);

    // Starts one transfer and returns at once; true when its worker thread was started.
    bool StartDownload(const std::string& url, DownloadCallback callback, void* param);
    // The body plus its zero byte, or for a failed transfer the bytes of its error text.
    // False when that URL was never started.
    bool GetResult(const std::string& url, std::string& bytes);
    std::string GetLastErrorText() const;

    // Cancels a running transfer and waits for the worker threads; no callback runs after
    // this returns. Owners whose callback touches them call it first in their destructor.
    void Shutdown();

    // Tuning, mainly for tests.
    void SetConnectRetries(int retries, std::chrono::milliseconds backoff);
    void SetTimeouts(std::chrono::seconds connectTimeout, std::chrono::seconds lowSpeedTime);
    // The whole transfer, connection attempts and waits between them included.
    void SetDeadline(std::chrono::milliseconds deadline);
    // How long past the deadline a helper that has not answered may take before it is ended.
    void SetHelperGrace(std::chrono::milliseconds grace);
    void SetMaxBodySize(std::size_t bytes);

    std::size_t JobCount() const;
    // True from StartDownload until the last started transfer has ended.
    bool IsBusy() const;

private:
    struct Outcome {
        bool ok = false;
        std::string body;
        std::string error;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void Run(const std::string& url, std::uint64_t ticket, const std::shared_ptr<std::atomic<bool>>& done);
    Outcome Transfer(const std::string& url);
    std::string HideCredential(std::string text) const;
    void ReapFinishedWorkers();

    const std::string agent_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string userName_;
    std::string password_;
    std::string lastError_;
    std::map<std::string, std::shared_ptr<DownloadJob>> jobs_;
    std::vector<Worker> workers_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servingTicket_ = 0;
    int connectRetries_ = kDefaultConnectRetries;
    std::chrono::milliseconds connectBackoff_ = kDefaultConnectBackoff;
    std::chrono::seconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::seconds lowSpeedTime_ = kDefaultLowSpeedTime;
    std::chrono::milliseconds deadline_ = kDefaultDeadline;
    std::chrono::milliseconds helperGrace_ = kFetchGrace;
    std::size_t maxBodySize_ = kDefaultMaxBodySize;
    std::atomic<bool> cancel_{false};
};

}  // namespace online
