#pragma once
// The daily horoscope: decides when to fetch the feed, fetches it, keeps it in the data
// file "LumoDeskly_Weather" and unpacks the date and the twelve sign texts for the board.
//
// Threads: the download ends on a worker thread, which replaces the document under the
// document lock; the board runs ApplyCurrentDocument on the user-interface thread when the
// refresh it was asked for comes, under the same lock. Sign and date texts belong to the
// user-interface thread.
#include "online/BoardLink.h"
#include "online/HttpDownloader.h"
#include "organiser/ActionDocument.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace online {

class CActionWeather {
public:
    static constexpr int kSignCount = 12;

    explicit CActionWeather(BoardLink& board);
    ~CActionWeather();
    CActionWeather(const CActionWeather&) = delete;
    CActionWeather& operator=(const CActionWeather&) = delete;

    // The scheduled entry (force = false) and the menu's "&Update horoscope" (force = true).
    void CheckForUpdate(bool force);
    void StartUpdate(bool force);
    // Due unless the last update's day and month are today's (the year is not compared).
    static bool IsUpdateDue();

    static void OnDownloadDone(const std::string& url, bool failed, void* param);
    // Replaces the document by the parsed text. A text the XML layer rejects, or one that is
    // no horoscope (a root with a "DATE" child; an HTML page is none), keeps the current
    // document, shows why on the status line and gives false.
    bool ParseFeed(const std::string& text);
    // Fills the date text and the sign texts from a document (user-interface thread).
    void ApplyDocument(const organiser::XML2_Element* root);
    // ApplyDocument with the current document, under the document lock.
    void ApplyCurrentDocument();
    // "%A, %d.%m.%Y" in the user's language, or the text as received when it is no date.
    void SetDateText(const std::string& text);

    // Sign n from 1 to 12; empty until a document has been applied.
    const std::string& SignText(int n) const;
    const std::string& DateText() const { return dateText_; }
    bool IsUpdating() const { return updating_; }
    HttpDownloader& Downloader() { return downloader_; }

private:
    void DownloadDone(const std::string& url, bool failed);

    BoardLink& board_;
    std::mutex documentMutex_;
    // Replaced whole under the lock; loaded outside it, since loading may show a message.
    std::unique_ptr<organiser::CActionDocument> document_;
    std::array<std::string, kSignCount> signs_;
    std::string dateText_;
    std::atomic<bool> updating_{false};
    HttpDownloader downloader_;
};

}  // namespace online
