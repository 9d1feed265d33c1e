#pragma once
// Records download callbacks and lets a test wait for them, with a bound.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testhttp {

class DownloadRecorder {
public:
    struct Call {
        std::string url;
        bool failed;
    };

    static void Callback(const std::string& url, bool failed, void* param) {
        auto* self = static_cast<DownloadRecorder*>(param);
        std::lock_guard lock(self->mutex_);
        self->calls_.push_back({url, failed});
        self->changed_.notify_all();
    }

    // True once `count` callbacks have come (waits at most 30 seconds).
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return calls_.size() >= count; });
    }

    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

}  // namespace testhttp
