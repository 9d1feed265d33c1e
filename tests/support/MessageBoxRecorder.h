#pragma once
// Records message boxes instead of showing them, for the life of the object; safe from
// worker threads. Each box is answered with `answer`, or, when that is 0, with the result
// the box gives when it is closed without a choice.
#include "platform/MessageBox.h"

#include <mutex>
#include <string>
#include <vector>

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = 0) : answer_(answer) {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            std::lock_guard lock(mutex_);
            boxes_.push_back(r);
            return answer_ ? answer_ : platform::DefaultMessageBoxResult(r.style);
        });
    }
    ~MessageBoxRecorder() { platform::SetMessageBoxHandler(previous_); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void SetAnswer(int answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    std::vector<platform::MessageBoxRequest> Boxes() const {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& b : boxes_) texts.push_back(b.text);
        return texts;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        boxes_.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return boxes_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::MessageBoxRequest> boxes_;
    int answer_;
    platform::MessageBoxHandler previous_;
};
