/*
 * A shell opener for tests that records each URL opened and each command line run, and returns
 * preset results. Every member is guarded by one mutex, since the opener is also called from
 * worker threads.
 */
#pragma once
// Records what would have been opened or started; nothing runs.
#include "platform/shell/ShellOpen.h"

#include <mutex>

namespace platform {

class FakeShellOpen : public ShellOpen {
public:
    int OpenUrl(const std::string& url) override {
        std::lock_guard lock(mutex);
        opened.push_back(url);
        return openResult;
    }
    bool WebPageHandlerCommand(std::string& commandLine) override {
        std::lock_guard lock(mutex);
        // With no handler set it reports none and leaves commandLine as it was.
        if (handlerCommand.empty()) return false;
        commandLine = handlerCommand;
        return true;
    }
    int Run(const std::vector<std::string>& argv) override {
        std::lock_guard lock(mutex);
        started.push_back(argv);
        return runResult;
    }

    std::mutex mutex;
    int openResult = kShellOpenSucceeded;
    int runResult = kShellOpenSucceeded;
    std::string handlerCommand;  // empty: no web-page handler registered
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> started;
};

}  // namespace platform
