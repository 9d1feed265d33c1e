/*
 * Keeps the board's horoscope, news strip and puzzle pictures up to date. The constructor builds
 * the weather feed, the news feed over its own downloader and the picture updater, and Start
 * configures the news downloader and queues the default pictures. TIMER_FEEDS and TIMER_PICTURES
 * trigger checks and rearm themselves. Download threads call the BoardLink methods, which only
 * store status text under a mutex or post a message, and OnMessage and OnTimer apply the results
 * on the board's thread.
 */
#include "board/BoardFeeds.h"

#include "app/AppTitle.h"
#include "board/BoardHost.h"
#include "board/BoardPage.h"
#include "board/BoardView.h"
#include "board/Ticker.h"
#include "online/ActionWeather.h"
#include "online/ContentServer.h"
#include "online/HttpDownloader.h"
#include "platform/ui/MessageTarget.h"
#include "puzzle/PictureUpdater.h"

#include <array>

namespace board {

BoardFeeds::BoardFeeds(platform::HWND board, std::function<bool()> boardExists, BoardHost& host)
    : board_(board), boardExists_(std::move(boardExists)), host_(host) {
    weather_ = std::make_unique<online::CActionWeather>(*this);
    tickerDownloader_ = std::make_unique<online::HttpDownloader>(app::kAgentText);
    // The news feed keeps a reference to tickerDownloader_, so the downloader is made first.
    tickerFeed_ = std::make_unique<online::CTickerFeed>(*tickerDownloader_, *this);
    puzzlePictures_ = std::make_unique<puzzle::PictureUpdater>(app::kAgentText);
}

BoardFeeds::~BoardFeeds() {
    // Transfers stop before anything is destroyed. Then the weather feed goes, then the news feed
    // before the downloader it refers to; puzzlePictures_ is left to member destruction.
    StopTransfers();
    weather_.reset();
    tickerFeed_.reset();
    tickerDownloader_.reset();
}

void BoardFeeds::StopTransfers() {
    if (tickerDownloader_) tickerDownloader_->Shutdown();
    if (weather_) weather_->Downloader().Shutdown();
}

void BoardFeeds::RegisterCommands(platform::CommandTable& table) {
    table.Add(ID_UPDATE_HOROSCOPE, [this] { weather_->CheckForUpdate(true); });
}

void BoardFeeds::Start() {
    online::ConfigureDownloader(*tickerDownloader_);
    puzzlePictures_->Configure();
    puzzlePictures_->QueueDefaultPictures();
}

bool BoardFeeds::OnTimer(unsigned id, CBoardView& view) {
    switch (id) {
        case TIMER_FEEDS:
            // Killing the timer and setting it again rearms it at a fixed period: after the first
            // firing, whatever its delay, the next comes 3600000 ms (one hour) later.
            host_.KillBoardTimer(TIMER_FEEDS);
            weather_->CheckForUpdate(false);
            tickerFeed_->UpdateTicker();
            host_.SetBoardTimer(TIMER_FEEDS, 3600000);
            return true;
        case TIMER_PICTURES:
            host_.KillBoardTimer(TIMER_PICTURES);
            puzzlePictures_->CheckForUpdate();
            // 86400000 ms is 24 hours.
            host_.SetBoardTimer(TIMER_PICTURES, 86400000);
            return true;
        case TIMER_HOROSCOPE_REFRESH: {
            host_.KillBoardTimer(TIMER_HOROSCOPE_REFRESH);
            weather_->ApplyCurrentDocument();
            std::array<std::string, 12> texts;
            // Signs are numbered 1 to 12 and stored at n - 1, so sign 1 goes to texts[0] and sign
            // 12 to texts[11].
            for (int n = 1; n <= 12; ++n) texts[static_cast<size_t>(n - 1)] = weather_->SignText(n);
            view.SetHoroscope(texts, weather_->DateText());
            const PLDIBSection& page = view.Background();
            // The texts are stored on the view even while another page shows. Only a shown
            // horoscope page is repainted, over the background's full size.
            if (view.CurrentPage() == PageHoroscope)
                host_.InvalidateRect(QRect(0, 0, page.GetWidth(), page.GetHeight()));
            return true;
        }
        default: return false;
    }
}

bool BoardFeeds::OnMessage(platform::UINT msg, CBoardView& view, CTicker& ticker) {
    switch (msg) {
        case WM_FEED_STATUS: {
            std::string text;
            {
                std::lock_guard lock(statusMutex_);
                // Only the copy is made under the lock; the view is updated after the lock is
                // released. Several posts that arrive before this runs all show the latest text.
                text = pendingStatus_;
            }
            view.SetStatusText(text);
            return true;
        }
        // A 10 ms timer that kills itself moves the work out of message handling and into
        // OnTimer's refresh case.
        case WM_FEED_HOROSCOPE: host_.SetBoardTimer(TIMER_HOROSCOPE_REFRESH, 10); return true;
        case WM_FEED_TICKER:
            // The callback arms a 5-second timer that kills itself, clears the strip's message and
            // repaints the strip.
            online::ApplyTickerChanges(tickerFeed_->TakeChanges(), ticker, [this, &ticker] {
                host_.SetBoardTimer(
                    TIMER_TICKER_MESSAGE, 5000,
                    [this, &ticker](platform::HWND, platform::UINT, platform::UINT_PTR, platform::DWORD) {
                        host_.KillBoardTimer(TIMER_TICKER_MESSAGE);
                        ticker.SetMessage("");
                        host_.InvalidateRect(ticker.Area());
                    });
            });
            host_.InvalidateRect(ticker.Area());
            return true;
        default: return false;
    }
}

void BoardFeeds::UpdateHoroscopeNow() { weather_->StartUpdate(true); }

void BoardFeeds::ShowStatus(const std::string& text, bool) {
    {
        std::lock_guard lock(statusMutex_);
        pendingStatus_ = text;
    }
    platform::PostMessage(board_, WM_FEED_STATUS);
}

void BoardFeeds::RequestHoroscopeRefresh() { platform::PostMessage(board_, WM_FEED_HOROSCOPE); }

void BoardFeeds::TickerChanged() { platform::PostMessage(board_, WM_FEED_TICKER); }

}  // namespace board
