#pragma once
// The one source of "now" for all code. Tests set it; production reads the system clock.
#include <chrono>
#include <ctime>
#include <optional>

namespace platform {

class Clock {
public:
    using time_point = std::chrono::system_clock::time_point;

    static time_point Now();
    // Seconds since the epoch, like time(nullptr).
    static std::time_t Time();
    // Local broken-down time of Now().
    static std::tm LocalNow();

    // Tests: freeze the clock at a point, or advance a frozen clock. Reset() returns to the system clock.
    static void Set(time_point t);
    static void Advance(std::chrono::milliseconds d);
    static void Reset();
    static bool IsFrozen();
};

}  // namespace platform
