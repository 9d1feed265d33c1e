#pragma once
// Counts the process's round trips to the X server. A wait for a reply, or for the check of
// a request, is a round trip when its request went out after the last round trip began: the
// replies of requests sent together come back together. Link XcbRoundTrips.cpp into the
// executable and export its symbols (ENABLE_EXPORTS): it stands in for libxcb's sending and
// waiting functions, for every library of the process, and hands each call on to libxcb.
namespace testenv {

struct XcbTraffic {
    long requests = 0;    // requests sent
    long waits = 0;       // replies and checks waited for
    long roundTrips = 0;  // waits that had to go to the server and back
};

XcbTraffic XcbCounts();

inline XcbTraffic operator-(const XcbTraffic& a, const XcbTraffic& b) {
    return {a.requests - b.requests, a.waits - b.waits, a.roundTrips - b.roundTrips};
}

}  // namespace testenv
