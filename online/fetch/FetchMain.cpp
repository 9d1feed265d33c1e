// lumodeskly-fetch: runs one transfer for the board, so that libcurl and the TLS and
// authentication libraries behind it are never mapped into the board's own process.
// Reads one framed request on stdin, writes one framed answer on stdout.
#include "online/fetch/CurlTransfer.h"
#include "online/fetch/FetchProtocol.h"

#include <sys/prctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>

namespace {

using online::fetch::FetchAnswer;
using online::fetch::FetchRequest;

// Reads stdin to its end; false when it holds more than a request can.
bool ReadRequest(std::string& bytes) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > online::fetch::kMaxRequestSize) return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    return true;
}

int Answer(FetchAnswer answer, int status) {
    if (!answer.ok && answer.error.empty()) answer.error = "The download failed.";
    return WriteAll(online::fetch::EncodeAnswer(answer)) ? status : 1;
}

}  // namespace

int main() {
    // A transfer nobody waits for any more must not go on: end with the thread that started us.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string bytes;
    FetchRequest request;
    if (!ReadRequest(bytes) || !online::fetch::DecodeRequest(bytes, request))
        return Answer({false, "The download request was not understood.", {}}, 2);
    // The parent may have gone before the death signal was armed.
    if (::getppid() != static_cast<pid_t>(request.parentPid)) return 1;
    if (!online::fetch::CurlGlobalInit()) return Answer({false, online::fetch::kNoSessionText, {}}, 0);
    return Answer(online::fetch::CurlTransfer(request), 0);
}
