#pragma once
// The news ticker's feed: fetched from the content server on a schedule, cached scrambled
// in the temporary folder, parsed into headline entries and handed to the ticker strip.
//
// The strip lives on the user-interface thread while downloads end on a worker thread, so
// the feed never touches the strip: it queues changes, and the board takes the whole queue
// in one step (TakeChanges) and applies it with ApplyTickerChanges.
#include "online/BoardLink.h"
#include "organiser/XML2_Element.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace online {

class HttpDownloader;

inline constexpr const char* kScrambleKey = "5e1a9c47d20b83f6e4a17c0952d8b3ef";
inline constexpr const char* kTickerContacting = "Ticker kontaktiert Server zum News-Update...";

// One change to the ticker strip, applied in queue order.
struct TickerChange {
    enum Kind { ClearEntries, AddEntry, SetMessage, StartScrolling, ClearMessageLater };
    Kind kind;
    std::string headline;  // AddEntry; SetMessage: the message
    std::string teaser;
    std::string link;
    std::string time;
};

// XOR of every byte with each key character in turn; the same call scrambles and unscrambles.
void ScrambleBytes(char* buffer, std::size_t length);

// Records separated by ";;;", fields by ";;": field 0 headline, field 1 link. Gives the
// root "F1_TICKER_DATA" with one "ENTRY" (time, shortMsg, teaser, URL) per accepted record.
// A record holding an HTML start tag ("<html" in any case) ends the parse.
std::unique_ptr<organiser::XML2_Element> ParseTickerText(const std::string& text);

// "<temporary folder><application name>_ticker.txt".
std::string TickerCachePath();

class CTickerFeed {
public:
    // Downloads go through `downloader` (the board's); `board` is told when changes wait.
    CTickerFeed(HttpDownloader& downloader, BoardLink& board);

    // The scheduled entry: the cache when no download is due, otherwise a download.
    void UpdateTicker();
    // Whether "iUpdateInterval" minutes (read as unsigned) have passed since "strLastUpdate".
    static bool IsDownloadDue();

    // Caches the text when it is not from the cache and holds a headline, then replaces the
    // ticker's entries by its headlines.
    void SetFeed(const std::string& text, bool fromCache);
    // The cache file (read up to the download size limit), unscrambled, through SetFeed;
    // false when there is no cache file.
    bool LoadCachedFeed();

    // The waiting changes, in order, all at once (user-interface thread).
    std::vector<TickerChange> TakeChanges();

    static void OnDownloadDone(const std::string& url, bool failed, void* param);

private:
    using Batch = std::vector<TickerChange>;
    void SetFeed(const std::string& text, bool fromCache, Batch& batch);
    static bool HoldsEntries(const organiser::XML2_Element& root);
    void StoreAndShow(const std::string& text, const organiser::XML2_Element& root, bool fromCache, Batch& batch);
    bool LoadCachedFeed(Batch& batch);
    void DownloadDone(const std::string& url, bool failed);
    void Publish(Batch batch);

    HttpDownloader& downloader_;
    BoardLink& board_;
    std::mutex mutex_;
    Batch pending_;
};

// Applies changes to a ticker strip with ClearEntries, AddEntry, SetMessage and SetMode;
// `clearMessageLater` starts the board's 5000 ms message timer.
template <class Ticker, class ClearLater>
void ApplyTickerChanges(const std::vector<TickerChange>& changes, Ticker& ticker, ClearLater clearMessageLater) {
    for (const TickerChange& c : changes) {
        switch (c.kind) {
            case TickerChange::ClearEntries: ticker.ClearEntries(); break;
            case TickerChange::AddEntry: ticker.AddEntry(c.headline, c.teaser, c.link, c.time); break;
            case TickerChange::SetMessage: ticker.SetMessage(c.headline); break;
            case TickerChange::StartScrolling: ticker.SetMode(Ticker::Scrolling); break;
            case TickerChange::ClearMessageLater: clearMessageLater(); break;
        }
    }
}

}  // namespace online
