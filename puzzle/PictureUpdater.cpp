/*
 * Fetches a list of pictures one after another and stores each at its target path.
 * StartPictureDownload claims a batch, and StartItem hands one URL to the downloader. The
 * downloader's callback, through OnTransferDone, runs TransferDone, which stores that item and
 * then starts the next or ends the batch in Finish. The list, the index, the flags and the status
 * are shared with that callback and touched only under mutex_; Finish clears busy_ and wakes
 * WaitIdle.
 */
#include "puzzle/PictureUpdater.h"

#include "app/Settings.h"
#include "image/PLTextException.h"
#include "online/ContentServer.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "puzzle/PuzzleGame.h"
#include "puzzle/PuzzlePicture.h"

namespace puzzle {

PictureUpdater::PictureUpdater(const std::string& agentText) : downloader_(agentText) {}

PictureUpdater::~PictureUpdater() { downloader_.Shutdown(); }

void PictureUpdater::Configure() { online::ConfigureDownloader(downloader_); }

void PictureUpdater::SetDownloadList(std::vector<Item> list) {
    std::lock_guard lock(mutex_);
    list_ = std::move(list);
}

void PictureUpdater::QueueDefaultPictures() {
    const std::string folder = platform::TempFolder();
    SetDownloadList({{online::ContentUrl(online::kPuzzlePicturePath1), folder + CPuzzleGame::kDefaultPicture1},
                     {online::ContentUrl(online::kPuzzlePicturePath2), folder + CPuzzleGame::kDefaultPicture2}});
}

bool PictureUpdater::CheckForUpdate() {
    // The user asked the program not to go online.
    if (settings::Read(settings::kNoInetConnect) != 0) return false;
    if (!settings::IsUpdateDue(settings::kPuzzleLastUpdate, settings::kPuzzleUpdateInterval)) return false;
    // kHasSeenPuzzle is set when a fetched picture goes on a board and cleared after a batch that
    // stored every picture, so no new fetch starts before the last ones were shown.
    if (settings::Read(settings::kHasSeenPuzzle) == 0) return false;
    return StartPictureDownload();
}

bool PictureUpdater::StartPictureDownload() {
    {
        std::lock_guard lock(mutex_);
        // Checked and claimed under one lock, so two callers cannot both start a batch; allStored_
        // starts true and each item can only lower it.
        if (busy_ || list_.empty()) return false;
        busy_ = true;
        allStored_ = true;
        current_ = 0;
        status_.clear();
    }
    return StartItem(0);
}

bool PictureUpdater::StartItem(std::size_t index) {
    std::string url;
    {
        std::lock_guard lock(mutex_);
        url = list_[index].url;
    }
    if (downloader_.StartDownload(url, &PictureUpdater::OnTransferDone, this)) return true;
    // A transfer that cannot start ends the batch unstamped, with the downloader's error text as
    // status.
    Finish(downloader_.GetLastErrorText(), false);
    return false;
}

void PictureUpdater::OnTransferDone(const std::string& url, bool failed, void* param) {
    static_cast<PictureUpdater*>(param)->TransferDone(url, failed);
}

void PictureUpdater::TransferDone(const std::string& url, bool failed) {
    if (failed) {
        std::string text;
        downloader_.GetResult(url, text);
        // A failed transfer ends the batch unstamped, so the last-update time is not moved.
        Finish(text, false);
        return;
    }
    std::size_t next = 0;
    std::string target;
    {
        std::lock_guard lock(mutex_);
        target = list_[current_].target;
        // With two items: after item 0, current_ is 1 and item 1 starts; after item 1, current_ is
        // 2, next wraps to 0 and the batch finishes.
        next = ++current_;
        if (next >= list_.size()) next = 0;
    }
    const bool stored = Store(url, target);
    {
        std::lock_guard lock(mutex_);
        // A picture that fails to store does not stop the batch; it only keeps kHasSeenPuzzle from
        // being cleared.
        allStored_ = allStored_ && stored;
    }
    if (next == 0) {
        Finish(kDone, true);
        return;
    }
    StartItem(next);
}

// Only a picture that decodes replaces the one before, at the board's size and never
// half-written.
bool PictureUpdater::Store(const std::string& url, const std::string& target) {
    std::string bytes;
    if (!downloader_.GetResult(url, bytes) || bytes.empty()) return false;
    bytes.pop_back();  // the zero byte after the body
    // Empty bodies and bodies over kMaxPictureBytes (8 MiB) are refused before any decoding.
    if (bytes.empty() || bytes.size() > kMaxPictureBytes) return false;
    std::string picture;
    try {
        // An undecodable body throws from PictureToStore, and the target file is left as it was.
        picture = PictureToStore(bytes);
    } catch (const PLTextException&) {
        return false;
    }
    return platform::WriteFileAtomically(target, picture);
}

void PictureUpdater::Finish(std::string status, bool stamp) {
    if (stamp) {
        settings::Write(settings::kPuzzleLastUpdate, settings::NowTimeStamp());
        // Only new pictures wait for a board to show them: with one skipped, the next
        // check after the interval tries again instead of waiting for ever.
        bool allStored = false;
        {
            std::lock_guard lock(mutex_);
            allStored = allStored_;
        }
        if (allStored) settings::Write(settings::kHasSeenPuzzle, 0);
    }
    {
        std::lock_guard lock(mutex_);
        status_ = std::move(status);
        busy_ = false;
    }
    idle_.notify_all();
}

bool PictureUpdater::IsBusy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

std::string PictureUpdater::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool PictureUpdater::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Returns the predicate's last value: false only when the timeout passes with a batch still
    // running.
    return idle_.wait_for(lock, timeout, [&] { return !busy_; });
}

}  // namespace puzzle
