/*
 * Runs the fetch helper as a child process for one request and turns its output into a
 * FetchAnswer. The helper comes from an override set by SetFetchProgram or from the platform's
 * companion paths. It is spawned with two pipes as its stdin and stdout, and one poll loop feeds
 * it the encoded request while reading its answer, both without blocking. The loop ends at end of
 * output, on cancellation, at the deadline plus grace, on an oversized answer or on a broken pipe.
 * The helper is then killed if needed and waited for, and the reason becomes the failure text.
 */
#include "online/FetchProcess.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

namespace online {
namespace {

using Clock = std::chrono::steady_clock;
using fetch::FetchAnswer;

// How often a waiting worker looks at its cancel flag.
constexpr std::chrono::milliseconds kSlice{50};

// SetFetchProgram and FetchProgramCandidates both take this mutex, because the override path is
// shared between threads.
std::mutex& ProgramMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& ProgramOverride() {
    // Empty means no override is set.
    static std::string path;
    return path;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // A candidate counts only as a regular file the process may execute; a directory with execute
    // permission does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Owns one descriptor and closes it when destroyed or reassigned, with -1 meaning none. Move
// assignment takes over the other's descriptor and leaves the other at -1, so each descriptor is
// closed once.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct Child {
    pid_t pid = -1;
    Fd stdinWrite;
    Fd stdoutRead;
};

// A pipe whose ends stay clear of 0, 1 and 2, so that putting them there in the helper
// cannot overwrite one with the other even when the program runs with closed stdio.
bool MakePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    // O_CLOEXEC keeps these ends out of other programs this process starts; the helper gets its
    // two through dup2, which clears the flag on the copies.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    for (int& fd : fds) {
        if (fd > STDERR_FILENO) continue;
        // F_DUPFD_CLOEXEC gives the lowest free descriptor above 2; on failure moved is -1, which
        // the check at the end turns into false.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
    }
    readEnd = Fd(fds[0]);
    writeEnd = Fd(fds[1]);
    return readEnd.Get() >= 0 && writeEnd.Get() >= 0;
}

// Only the two pipe ends reach the helper, as its stdin and stdout; its signals start
// unblocked and at their defaults whatever the worker thread has set.
bool Spawn(const std::string& program, Child& child) {
    Fd stdinRead, stdinWrite, stdoutRead, stdoutWrite;
    // On any failure the Fd locals close every pipe end made so far.
    if (!MakePipe(stdinRead, stdinWrite) || !MakePipe(stdoutRead, stdoutWrite)) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // An empty mask unblocks every signal in the helper, and the listed signals get their default
    // action back.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    std::string arg0 = platform::kFetchProgramName;
    // The helper's argv[0] is its fixed program name, not the path it was found at.
    char* argv[] = {arg0.data(), nullptr};
    // In the helper, the pipe ends become stdin and stdout, and every descriptor above stderr is
    // closed.
    const bool ok = posix_spawn_file_actions_adddup2(&actions, stdinRead.Get(), STDIN_FILENO) == 0 &&
                    posix_spawn_file_actions_adddup2(&actions, stdoutWrite.Get(), STDOUT_FILENO) == 0 &&
                    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                    posix_spawnattr_setsigmask(&attr, &none) == 0 &&
                    posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
                    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
                    posix_spawn(&child.pid, program.c_str(), &actions, &attr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (!ok) return false;
    ::fcntl(stdinWrite.Get(), F_SETFL, O_NONBLOCK);
    ::fcntl(stdoutRead.Get(), F_SETFL, O_NONBLOCK);
    // The ends are made non-blocking so the poll loop can move partial chunks. Only the parent's
    // ends are kept; the helper's ends close with the locals, so the parent sees end of output
    // once the helper has exited.
    child.stdinWrite = std::move(stdinWrite);
    child.stdoutRead = std::move(stdoutRead);
    return true;
}

// A helper that stops reading must give EPIPE here, not end the whole program by SIGPIPE.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeOnly, old, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // SIGPIPE is blocked only around this write and only for this thread; one already pending is
    // noted so it is left alone.
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    // Only a SIGPIPE raised by this write is taken from the pending set, with a zero timeout, so
    // restoring the mask below does not deliver it.
    if (n < 0 && error == EPIPE && !wasPending) {
        const timespec zero{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // errno is restored after the signal calls, so the caller sees the error of the write itself.
    errno = error;
    return n;
}

enum class Stop { None, Cancelled, TooLarge, TimedOut, Broken };

// Waits for the helper to end; one that is still there on cancel or at `killAt` is killed,
// and the reason comes back. `reaped` is false when it was reaped elsewhere (SIGCHLD
// ignored), so that its status is unknown.
Stop Reap(pid_t pid, const std::atomic<bool>& cancel, Clock::time_point killAt, int& status, bool& reaped) {
    Stop why = Stop::None;
    for (;;) {
        // Checks with WNOHANG until a kill has been sent, then blocks until the helper is gone.
        const pid_t r = ::waitpid(pid, &status, why != Stop::None ? 0 : WNOHANG);
        reaped = r == pid;
        // An error other than EINTR, such as ECHILD for a child already reaped, ends the wait with
        // reaped false.
        if (reaped || (r < 0 && errno != EINTR)) return why;
        if (r == 0 && why == Stop::None) {
            if (cancel.load())
                why = Stop::Cancelled;
            else if (Clock::now() >= killAt)
                why = Stop::TimedOut;
            if (why != Stop::None)
                ::kill(pid, SIGKILL);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

FetchAnswer Failure(std::string text) { return {false, std::move(text), {}}; }

}  // namespace

void SetFetchProgram(std::string path) {
    std::lock_guard lock(ProgramMutex());
    ProgramOverride() = std::move(path);
}

std::vector<std::string> FetchProgramCandidates() {
    {
        std::lock_guard lock(ProgramMutex());
        // An override replaces the candidate list entirely, even when it names no executable.
        if (!ProgramOverride().empty()) return {ProgramOverride()};
    }
    return platform::CompanionCandidates(platform::kFetchProgramName);
}

std::string FindFetchProgram() {
    for (const std::string& path : FetchProgramCandidates())
        if (IsExecutableFile(path)) return path;
    return {};
}

FetchAnswer RunFetchProgram(const std::string& program, const fetch::FetchRequest& request,
                            const std::atomic<bool>& cancel, std::chrono::milliseconds grace) {
    Child child;
    // A helper that cannot be started gives the no-session text.
    if (!Spawn(program, child)) return Failure(fetch::kNoSessionText);
    const std::string requestBytes = fetch::EncodeRequest(request);
    const auto maxBody = static_cast<std::size_t>(request.maxBodySize);
    // The output may exceed the body limit by the answer's fixed overhead before reading stops as
    // too large.
    const std::size_t limit = maxBody + fetch::kAnswerOverhead;
    // The helper gets the request's deadline plus grace; past that it is killed.
    const Clock::time_point killAt = Clock::now() + std::chrono::milliseconds(request.deadlineMs) + grace;
    std::string received;
    std::size_t written = 0;
    Stop stop = Stop::None;
    for (bool ended = false; !ended;) {
        const Clock::time_point now = Clock::now();
        if (cancel.load()) {
            stop = Stop::Cancelled;
            break;
        }
        if (now >= killAt) {
            stop = Stop::TimedOut;
            break;
        }
        pollfd fds[2] = {{child.stdoutRead.Get(), POLLIN, 0}, {child.stdinWrite.Get(), POLLOUT, 0}};
        // Once stdin is closed its descriptor is -1, and only stdout is polled.
        const nfds_t count = child.stdinWrite.Get() >= 0 ? 2 : 1;
        // Waits at most kSlice or the time left to killAt, rounded up so the last wait is not 0
        // ms; cancellation is noticed within one slice.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min<Clock::duration>(kSlice, killAt - now));
        const int ready = ::poll(fds, count, static_cast<int>(wait.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            stop = Stop::Broken;
            break;
        }
        // Any event on stdin, POLLERR included, leads to a write attempt, which then reports the
        // error.
        if (count == 2 && fds[1].revents != 0) {
            const ssize_t n = WriteWithoutSigpipe(child.stdinWrite.Get(), requestBytes.data() + written,
                                                  requestBytes.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // All written, or the helper stopped reading: either way its stdin ends here.
            if (written == requestBytes.size() || (n < 0 && errno != EAGAIN && errno != EINTR))
                child.stdinWrite.Close();
        }
        if (fds[0].revents != 0) {
            char buffer[16384];
            const ssize_t n = ::read(child.stdoutRead.Get(), buffer, sizeof buffer);
            // End of output: the helper has closed its stdout.
            if (n == 0) {
                ended = true;
            } else if (n > 0) {
                // A read that would push the total past limit ends the loop, and none of it is
                // kept.
                if (received.size() + static_cast<std::size_t>(n) > limit) {
                    stop = Stop::TooLarge;
                    break;
                }
                received.append(buffer, static_cast<std::size_t>(n));
            } else if (errno != EAGAIN && errno != EINTR) {
                stop = Stop::Broken;
                break;
            }
        }
    }
    child.stdinWrite.Close();
    child.stdoutRead.Close();
    // Only a loop stopped for a reason kills the helper here; one that ended its output may run
    // until killAt to exit.
    if (stop != Stop::None) ::kill(child.pid, SIGKILL);
    int status = 0;
    bool reaped = false;
    // A helper that answered and then lingers is ended the same way as a silent one.
    const Stop lingered = Reap(child.pid, cancel, killAt, status, reaped);
    FetchAnswer answer;
    // A valid answer counts even when the helper then had to be killed for lingering.
    if (stop == Stop::None && fetch::DecodeAnswer(received, maxBody, answer)) return answer;
    // Output that ended without a valid answer takes its reason from the wait, such as
    // cancellation or timeout.
    if (stop == Stop::None) stop = lingered;
    switch (stop) {
        case Stop::Cancelled: return Failure("The download was cancelled.");
        case Stop::TooLarge: return Failure(fetch::TooLargeText(maxBody));
        case Stop::TimedOut: return Failure(fetch::DeadlineText(request.deadlineMs));
        case Stop::Broken: return Failure("The download helper could not be reached.");
        case Stop::None: break;
    }
    // With no reason found, a helper ended by a signal is told apart from one that exited with
    // output that did not decode.
    if (reaped && WIFSIGNALED(status)) return Failure("The download helper stopped unexpectedly.");
    return Failure("The download helper gave no valid answer.");
}

}  // namespace online
