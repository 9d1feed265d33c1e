/*
 * Runs a content server program as a child process for tests. The constructor adds the program
 * named by DESKLY_CONTENT_SERVER in front of the options and spawns it with its standard output
 * sent into a pipe. It then blocks until the server writes its first line, the base address. Port
 * returns the number after the last colon of that address, and 0 when there is no colon. Stop,
 * also called by the destructor, sends SIGTERM and waits for the child to end. Without the macro,
 * nothing is started.
 */
#include "tests/support/ContentServer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

extern char** environ;

namespace testenv {

ContentServerProcess::ContentServerProcess(std::vector<std::string> options) {
#ifdef DESKLY_CONTENT_SERVER
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    options.insert(options.begin(), DESKLY_CONTENT_SERVER);
    std::vector<char*> argv;
    for (std::string& a : options) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // It prints its base address once it listens; a server that ends first closes the pipe.
    FILE* out = ::fdopen(fds[0], "r");
    char line[256] = {};
    // If spawning failed, the pipe's write end is already closed, so fgets sees end of file and
    // address_ stays empty.
    if (out && std::fgets(line, sizeof line, out)) {
        address_ = line;
        address_ = address_.substr(0, address_.find('\n'));
    }
    if (out)
        std::fclose(out);
    else
        ::close(fds[0]);
#else
    (void)options;
#endif
}

ContentServerProcess::~ContentServerProcess() { Stop(); }

int ContentServerProcess::Port() const {
    const auto colon = address_.rfind(':');
    return colon == std::string::npos ? 0 : std::stoi(address_.substr(colon + 1));
}

void ContentServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Resetting pid_ to -1 makes a later Stop, such as the destructor's, return at once.
    pid_ = -1;
}

}  // namespace testenv
