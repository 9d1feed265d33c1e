#include "platform/BackgroundWriter.h"

#include "platform/AtomicFile.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

namespace platform {

BackgroundWriter::BackgroundWriter(Report report)
    : report_(std::move(report)), receiver_(std::make_unique<QObject>()), worker_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker drains the queue before it ends: nothing asked for is dropped.
    worker_.join();
    // Outcomes still on their way to the owner's thread go with their receiver.
    receiver_.reset();
}

void BackgroundWriter::Write(std::string path, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; });
        if (waiting != queue_.end())
            waiting->bytes = std::move(bytes);  // not started yet: the newer bytes take its turn
        else
            queue_.push_back({std::move(path), std::move(bytes)});
    }
    wake_.notify_one();
}

void BackgroundWriter::Finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

int BackgroundWriter::Pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + (writing_ ? 1 : 0);
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();

        Outcome outcome;
        outcome.path = job.path;
        outcome.ok = WriteFileAtomically(job.path, job.bytes, &outcome.error);
        if (report_)
            QMetaObject::invokeMethod(
                receiver_.get(), [report = report_, outcome] { report(outcome); }, Qt::QueuedConnection);

        lock.lock();
        writing_ = false;
        done_.notify_all();
    }
}

}  // namespace platform
