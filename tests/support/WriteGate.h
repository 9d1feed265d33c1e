#pragma once
// Holds every safe file write just before its rename until the gate is opened, records what
// each write was about to put in place, and can make the writes fail there.
#include "platform/AtomicFile.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testenv {

class WriteGate {
public:
    WriteGate() {
        platform::SetAtomicWriteHookForTesting([this](const std::string& temp) { return Hold(temp); });
    }
    ~WriteGate() {
        Open();
        platform::SetAtomicWriteHookForTesting(nullptr);
    }
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    // True once count writes have reached the gate.
    bool WaitHolding(std::size_t count) {
        return WaitUntil([&] {
            std::lock_guard lock(mutex_);
            return held_.size() >= count;
        });
    }
    std::vector<std::string> Held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // From now on every write fails at the gate (the old file stays).
    std::atomic<bool> fail{false};

private:
    bool Hold(const std::string& temp) {
        std::unique_lock lock(mutex_);
        held_.push_back(ReadFile(temp));
        opened_.wait(lock, [this] { return open_; });
        return !fail;
    }

    mutable std::mutex mutex_;
    std::condition_variable opened_;
    std::vector<std::string> held_;
    bool open_ = false;
};

}  // namespace testenv
