/*
 * Stands in for libxcb's request-sending and reply-waiting functions. Each wrapper finds the next
 * definition of its own symbol with dlsym(RTLD_NEXT), calls it, and feeds the sequence number into
 * counters guarded by one mutex. A send raises the highest sequence seen. A wait counts as a round
 * trip only if its sequence lies beyond the covered mark, and it then covers everything sent so
 * far. XcbCounts returns a snapshot.
 */
#include "tests/support/XcbRoundTrips.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <dlfcn.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
testenv::XcbTraffic g_traffic;
std::uint64_t g_lastSent = 0;  // the last request's sequence number
std::uint64_t g_covered = 0;   // every request up to this one has had its trip

// std::max keeps the mark at the highest sequence even when a lower number is reported after a
// higher one.
void Sent(std::uint64_t sequence) {
    std::lock_guard lock(g_mutex);
    ++g_traffic.requests;
    g_lastSent = std::max(g_lastSent, sequence);
}

// Example: requests 5, 6 and 7 go out. Waiting for 5 counts a trip and covers up to 7, so the
// waits for 6 and 7 count none. A request 8 sent later needs a new trip.
void Waiting(std::uint64_t sequence) {
    std::lock_guard lock(g_mutex);
    ++g_traffic.waits;
    if (sequence > g_covered) {
        ++g_traffic.roundTrips;
        g_covered = g_lastSent;
    }
}

// The 32-bit sequence numbers of the older calls, widened against the last one sent.
std::uint64_t Widen(unsigned int sequence) {
    std::lock_guard lock(g_mutex);
    // Takes the high half from the last sent sequence. A result more than one past it belongs to
    // the previous 2^32 block, so last 0x100000002 with 0xFFFFFFFF gives 0xFFFFFFFF. The slack of
    // one lets through a send's own new number, which is not yet recorded.
    std::uint64_t wide = (g_lastSent & ~std::uint64_t{0xFFFFFFFF}) | sequence;
    return wide > g_lastSent + 1 ? wide - (std::uint64_t{1} << 32) : wide;
}

// Aborts when no later definition exists, since the wrapper would have nothing to forward to.
// Callers keep the result in a function-local static, so the lookup runs once.
template <class F>
F Real(const char* name) {
    void* symbol = ::dlsym(RTLD_NEXT, name);
    if (!symbol) std::abort();
    return reinterpret_cast<F>(symbol);
}

}  // namespace

namespace testenv {
XcbTraffic XcbCounts() {
    std::lock_guard lock(g_mutex);
    return g_traffic;
}
}  // namespace testenv

extern "C" {

// Returns libxcb's own 32-bit value unchanged; only the recorded copy is widened.
unsigned int xcb_send_request(xcb_connection_t* c, int flags, struct iovec* vector,
                              const xcb_protocol_request_t* request) {
    static auto real = Real<decltype(&xcb_send_request)>("xcb_send_request");
    unsigned int sequence = real(c, flags, vector, request);
    Sent(Widen(sequence));
    return sequence;
}

uint64_t xcb_send_request64(xcb_connection_t* c, int flags, struct iovec* vector,
                            const xcb_protocol_request_t* request) {
    static auto real = Real<decltype(&xcb_send_request64)>("xcb_send_request64");
    uint64_t sequence = real(c, flags, vector, request);
    Sent(sequence);
    return sequence;
}

unsigned int xcb_send_request_with_fds(xcb_connection_t* c, int flags, struct iovec* vector,
                                       const xcb_protocol_request_t* request, unsigned int num_fds, int* fds) {
    static auto real = Real<decltype(&xcb_send_request_with_fds)>("xcb_send_request_with_fds");
    unsigned int sequence = real(c, flags, vector, request, num_fds, fds);
    Sent(Widen(sequence));
    return sequence;
}

uint64_t xcb_send_request_with_fds64(xcb_connection_t* c, int flags, struct iovec* vector,
                                     const xcb_protocol_request_t* request, unsigned int num_fds, int* fds) {
    static auto real = Real<decltype(&xcb_send_request_with_fds64)>("xcb_send_request_with_fds64");
    uint64_t sequence = real(c, flags, vector, request, num_fds, fds);
    Sent(sequence);
    return sequence;
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static auto real = Real<decltype(&xcb_wait_for_reply)>("xcb_wait_for_reply");
    Waiting(Widen(request));
    return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    static auto real = Real<decltype(&xcb_wait_for_reply64)>("xcb_wait_for_reply64");
    Waiting(request);
    return real(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    static auto real = Real<decltype(&xcb_request_check)>("xcb_request_check");
    Waiting(Widen(cookie.sequence));
    return real(c, cookie);
}

}  // extern "C"
