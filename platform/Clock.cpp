/*
 * Keeps one process-wide optional frozen time behind a mutex. While it is set, Now, Time and
 * LocalNow all report it; otherwise they read the system clock.
 */
#include "platform/Clock.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::optional<Clock::time_point> g_frozen;
}  // namespace

Clock::time_point Clock::Now() {
    std::lock_guard lock(g_mutex);
    return g_frozen ? *g_frozen : std::chrono::system_clock::now();
}

std::time_t Clock::Time() { return std::chrono::system_clock::to_time_t(Now()); }

std::tm Clock::LocalNow() {
    std::time_t t = Time();
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void Clock::Set(time_point t) {
    std::lock_guard lock(g_mutex);
    g_frozen = t;
}

void Clock::Advance(std::chrono::milliseconds d) {
    std::lock_guard lock(g_mutex);
    // Advancing an unfrozen clock freezes it at the current system time plus d.
    g_frozen = (g_frozen ? *g_frozen : std::chrono::system_clock::now()) + d;
}

void Clock::Reset() {
    std::lock_guard lock(g_mutex);
    g_frozen.reset();
}

bool Clock::IsFrozen() {
    std::lock_guard lock(g_mutex);
    return g_frozen.has_value();
}

}  // namespace platform
