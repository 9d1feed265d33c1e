#pragma once
// Waiting for a condition instead of sleeping a fixed time.
#include <chrono>
#include <functional>
#include <thread>

namespace testenv {

// Polls `condition` every few milliseconds for up to `timeoutMs`; true once it holds.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testenv
