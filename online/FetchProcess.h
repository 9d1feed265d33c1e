#pragma once
// The board's side of the fetch helper (lumodeskly-fetch): finding it, and running one
// transfer in it from a download worker thread. Keeping libcurl in the helper keeps it,
// and the TLS and authentication libraries it pulls in, out of the board's memory.
#include "online/fetch/FetchProtocol.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace online {

// Makes `path` the only helper the process uses (tests point at the build's helper or at a
// misbehaving one); an empty path goes back to the usual places.
void SetFetchProgram(std::string path);
// Where the helper is looked for, in order: the program's private library folder relative to
// the program's folder, then the program's folder itself.
std::vector<std::string> FetchProgramCandidates();
// The first candidate that is an executable file; empty when there is none.
std::string FindFetchProgram();

// A helper that has not answered by the transfer's deadline plus this is ended.
inline constexpr std::chrono::milliseconds kFetchGrace{5000};

// Runs the request in a new helper process and returns its answer. The helper is killed
// when `cancel` becomes set, when its answer outgrows the request's body bound, or at the
// deadline plus `grace`; it is always reaped before this returns.
fetch::FetchAnswer RunFetchProgram(const std::string& program, const fetch::FetchRequest& request,
                                   const std::atomic<bool>& cancel, std::chrono::milliseconds grace = kFetchGrace);

}  // namespace online
