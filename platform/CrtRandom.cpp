/*
 * One shared state starts at 1; from that state the first Random() returns 41, since 2745024 >> 16
 * is 41.
 */
#include "platform/CrtRandom.h"

#include <atomic>
#include <cstdint>

namespace platform {
namespace {
std::atomic<std::uint32_t> g_state{1};
}

void SeedRandom(unsigned int seed) { g_state.store(seed); }

int Random() {
    std::uint32_t next = g_state.load() * 214013u + 2531011u;
    g_state.store(next);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace platform
