#pragma once
// Records every message box for the life of the object and answers with the default result.
#include "platform/MessageBox.h"

#include <vector>

class MessageRecorder {
public:
    MessageRecorder() {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return platform::DefaultMessageBoxResult(r.style);
        });
    }
    ~MessageRecorder() { platform::SetMessageBoxHandler(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<platform::MessageBoxRequest> boxes;

private:
    platform::MessageBoxHandler previous_;
};
