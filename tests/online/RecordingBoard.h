/*
 * Stands in for the board and records each call the feeds make on it under one mutex, so a test
 * thread can read the statuses, refresh count and ticker count while transfer threads write them.
 * TickerChanged notifies a condition variable, which WaitTickerChanged blocks on until a total
 * count is reached.
 */
#pragma once
// A board stand-in that records what the feeds ask of it.
#include "online/BoardLink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testhttp {

class RecordingBoard : public online::BoardLink {
public:
    struct Status {
        std::string text;
        bool clearLater;
    };

    // `exists` is read without the mutex, so a test sets it before other threads start calling
    // BoardExists.
    bool BoardExists() const override { return exists; }
    void ShowStatus(const std::string& text, bool clearLater) override {
        std::lock_guard lock(mutex_);
        statuses_.push_back({text, clearLater});
    }
    void RequestHoroscopeRefresh() override {
        std::lock_guard lock(mutex_);
        ++refreshes_;
    }
    void TickerChanged() override {
        std::lock_guard lock(mutex_);
        ++tickerChanges_;
        changed_.notify_all();
    }

    // True once the ticker has been told `count` times (waits at most 30 seconds).
    bool WaitTickerChanged(int count) {
        std::unique_lock lock(mutex_);
        // The predicate compares the total number of ticker changes so far, not new ones since the
        // call, and wait_for returns false if 30 s pass without reaching it.
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return tickerChanges_ >= count; });
    }
    int TickerChanges() {
        std::lock_guard lock(mutex_);
        return tickerChanges_;
    }
    std::vector<Status> Statuses() {
        std::lock_guard lock(mutex_);
        return statuses_;
    }
    int Refreshes() {
        std::lock_guard lock(mutex_);
        return refreshes_;
    }

    bool exists = true;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Status> statuses_;
    int refreshes_ = 0;
    int tickerChanges_ = 0;
};

}  // namespace testhttp
