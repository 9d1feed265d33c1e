#pragma once
// Writes files on a worker thread of its own, each replaced whole the safe way
// (WriteFileAtomically), one write at a time. A write asked for while another is on its way
// waits; a newer write of the same file replaces one still waiting, so the latest bytes
// always win and older ones never land after them. The outcome of every write reaches the
// thread that made the writer through that thread's event loop. The destructor finishes
// every write asked for, joins the worker and only then lets go of undelivered outcomes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QObject;

namespace platform {

class BackgroundWriter {
public:
    struct Outcome {
        std::string path;
        bool ok = false;
        std::string error;  // why it failed
    };
    using Report = std::function<void(const Outcome&)>;

    // report runs on the constructing thread, from its event loop; may be empty.
    explicit BackgroundWriter(Report report);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands the bytes over; returns at once.
    void Write(std::string path, std::string bytes);
    // Blocks until every write asked for so far is done (written or failed).
    void Finish();
    // Writes asked for and not yet done.
    int Pending() const;

private:
    struct Job {
        std::string path;
        std::string bytes;
    };
    void Run();

    Report report_;
    std::unique_ptr<QObject> receiver_;  // lives on the constructing thread
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
