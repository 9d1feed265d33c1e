#pragma once
// What the board fetches from the content server: the horoscope, the news and the puzzle's
// pictures. Owns the feeds and their transfers; news from a download thread is posted to the
// board window, which hands it back here on its own thread.
#include "board/PagePartners.h"
#include "online/BoardLink.h"
#include "online/TickerFeed.h"
#include "platform/Types.h"
#include "platform/ui/CommandPayload.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace online {
class CActionWeather;
class HttpDownloader;
}  // namespace online
namespace puzzle {
class PictureUpdater;
}

namespace board {

class BoardHost;
class CBoardView;
class CTicker;

class BoardFeeds : public online::BoardLink, public HoroscopeUpdate {
public:
    // Posted to the board from any thread.
    static constexpr platform::UINT WM_FEED_STATUS = platform::WM_USER + 200;
    static constexpr platform::UINT WM_FEED_HOROSCOPE = platform::WM_USER + 201;
    static constexpr platform::UINT WM_FEED_TICKER = platform::WM_USER + 202;

    // `boardExists` answers the feeds' question from their download threads; `host` runs the
    // board's timers and repaints.
    BoardFeeds(platform::HWND board, std::function<bool()> boardExists, BoardHost& host);
    // Every transfer stops and its worker is joined before the feeds go.
    ~BoardFeeds() override;
    BoardFeeds(const BoardFeeds&) = delete;
    BoardFeeds& operator=(const BoardFeeds&) = delete;

    // The horoscope's own command: an update now, whatever the interval (158).
    void RegisterCommands(platform::CommandTable& table);
    // After the first paint: the transfers' settings and the default pictures' list.
    void Start();
    // The board's timers 11 (the horoscope when due and the news, hourly), 12 (the puzzle's
    // pictures when due, daily) and 21 (the stored horoscope onto its page); false for others.
    bool OnTimer(unsigned id, CBoardView& view);
    // The news posted by a download thread, on the board's thread; false for other messages.
    bool OnMessage(platform::UINT msg, CBoardView& view, CTicker& ticker);
    void UpdateHoroscopeNow() override;
    void StopTransfers();

    puzzle::PictureUpdater& PuzzlePictures() { return *puzzlePictures_; }

    // online::BoardLink: called from download threads; each only posts to the board.
    bool BoardExists() const override { return boardExists_(); }
    void ShowStatus(const std::string& text, bool clearLater) override;
    void RequestHoroscopeRefresh() override;
    void TickerChanged() override;

private:
    platform::HWND board_;
    std::function<bool()> boardExists_;
    BoardHost& host_;
    std::unique_ptr<online::CActionWeather> weather_;
    std::unique_ptr<online::HttpDownloader> tickerDownloader_;
    std::unique_ptr<online::CTickerFeed> tickerFeed_;
    std::unique_ptr<puzzle::PictureUpdater> puzzlePictures_;
    std::mutex statusMutex_;
    std::string pendingStatus_;
};

}  // namespace board
