#pragma once
// The puzzle's fetched pictures: the daily check and the download batch that renews the two
// default pictures in the private temporary folder. The batch runs on a downloader of its
// own; each transfer's callback (on its worker thread) stores the file and starts the next.
#include "online/HttpDownloader.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace puzzle {

class PictureUpdater {
public:
    struct Item {
        std::string url;
        std::string target;
    };
    // A 640 × 480 JPEG is a few hundred kilobytes; anything far larger is not ours.
    static constexpr std::size_t kMaxPictureBytes = 8u << 20;
    static constexpr const char* kDone = "OK !";

    explicit PictureUpdater(const std::string& agentText);
    ~PictureUpdater();
    PictureUpdater(const PictureUpdater&) = delete;
    PictureUpdater& operator=(const PictureUpdater&) = delete;

    // Server address and credential from the profile.
    void Configure();
    void SetDownloadList(std::vector<Item> list);
    // The two default pictures from the content server into the temporary folder.
    void QueueDefaultPictures();

    // Timer 12: fetch when the interval has passed since the last fetch and the pictures
    // fetched then have been on a board since. True when a download started.
    bool CheckForUpdate();
    // Refused (false) while busy or with an empty list.
    bool StartPictureDownload();

    bool IsBusy() const;
    // "OK !" after a whole batch, the failure's text after a failed one.
    std::string Status() const;
    // Waits until no batch runs; false when the time ran out.
    bool WaitIdle(std::chrono::milliseconds timeout);

    online::HttpDownloader& Downloader() { return downloader_; }

private:
    static void OnTransferDone(const std::string& url, bool failed, void* param);
    void TransferDone(const std::string& url, bool failed);
    bool StartItem(std::size_t index);
    void Finish(std::string status, bool stamp);
    bool Store(const std::string& url, const std::string& target);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Item> list_;
    std::size_t current_ = 0;
    bool busy_ = false;
    bool allStored_ = true;
    std::string status_;
    online::HttpDownloader downloader_;
};

}  // namespace puzzle
