#pragma once
// A server program (the development content server) as a child process on loopback: the
// first line it prints is its base address. Stopped with SIGTERM.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace testenv {

class ServerProcess {
public:
    ServerProcess(const std::string& binary, std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), binary);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The first line is the base address.
        FILE* out = ::fdopen(fds[0], "r");
        char line[256] = {};
        if (out && std::fgets(line, sizeof line, out)) {
            base_ = line;
            base_ = base_.substr(0, base_.find('\n'));
        }
        if (out) std::fclose(out);
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    const std::string& Base() const { return base_; }
    int Port() const { return std::stoi(base_.substr(base_.rfind(':') + 1)); }

private:
    pid_t pid_ = -1;
    std::string base_;
};

}  // namespace testenv
