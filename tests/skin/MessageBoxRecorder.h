/*
 * Installs a message box handler that appends each request to a list under a mutex and answers
 * IDOK, puts the previous handler back on destruction, and Boxes returns a copy taken under the
 * same lock.
 */
#pragma once
// Records message boxes instead of showing them; safe from worker threads.
#include "platform/MessageBox.h"

#include <mutex>
#include <vector>

class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            std::lock_guard lock(mutex_);
            boxes_.push_back(r);
            return platform::IDOK;
        });
    }
    ~MessageBoxRecorder() { platform::SetMessageBoxHandler(previous_); }
    std::vector<platform::MessageBoxRequest> Boxes() {
        std::lock_guard lock(mutex_);
        return boxes_;
    }

private:
    std::mutex mutex_;
    std::vector<platform::MessageBoxRequest> boxes_;
    platform::MessageBoxHandler previous_;
};
