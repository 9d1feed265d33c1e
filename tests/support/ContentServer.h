#pragma once
// The development content server (tools/content-server) as a child process on a free
// loopback port, with options of its own (for instance {"--trickle", "1000"} or
// {"--content", folder}). Stopped with SIGTERM when it goes.
#include <sys/types.h>
#include <string>
#include <vector>

namespace testenv {

class ContentServerProcess {
public:
    explicit ContentServerProcess(std::vector<std::string> options = {});
    ~ContentServerProcess();
    ContentServerProcess(const ContentServerProcess&) = delete;
    ContentServerProcess& operator=(const ContentServerProcess&) = delete;

    // The base address the server printed once it listened ("http://127.0.0.1:PORT"); empty
    // when it did not start (or the build has no content server).
    const std::string& Address() const { return address_; }
    int Port() const;
    void Stop();

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace testenv
