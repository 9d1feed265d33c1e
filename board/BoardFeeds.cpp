#include "board/BoardFeeds.h"

#include "app/AppTitle.h"
#include "board/BoardPage.h"
#include "board/BoardView.h"
#include "online/ActionWeather.h"
#include "online/ContentServer.h"
#include "online/HttpDownloader.h"
#include "platform/ui/MessageTarget.h"
#include "puzzle/PictureUpdater.h"

#include <array>

namespace board {

BoardFeeds::BoardFeeds(platform::HWND board, std::function<bool()> boardExists)
    : board_(board), boardExists_(std::move(boardExists)) {
    weather_ = std::make_unique<online::CActionWeather>(*this);
    tickerDownloader_ = std::make_unique<online::HttpDownloader>(app::kAgentText);
    tickerFeed_ = std::make_unique<online::CTickerFeed>(*tickerDownloader_, *this);
    puzzlePictures_ = std::make_unique<puzzle::PictureUpdater>(app::kAgentText);
}

BoardFeeds::~BoardFeeds() {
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

void BoardFeeds::CheckFeeds() {
    weather_->CheckForUpdate(false);
    tickerFeed_->UpdateTicker();
}

void BoardFeeds::CheckPictures() { puzzlePictures_->CheckForUpdate(); }

void BoardFeeds::UpdateHoroscopeNow() { weather_->StartUpdate(true); }

void BoardFeeds::ApplyHoroscope(CBoardView& view) {
    weather_->ApplyCurrentDocument();
    std::array<std::string, 12> texts;
    for (int n = 1; n <= 12; ++n) texts[static_cast<size_t>(n - 1)] = weather_->SignText(n);
    view.SetHoroscope(texts, weather_->DateText());
}

std::string BoardFeeds::PendingStatus() {
    std::lock_guard lock(statusMutex_);
    return pendingStatus_;
}

std::vector<online::TickerChange> BoardFeeds::TakeTickerChanges() { return tickerFeed_->TakeChanges(); }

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
