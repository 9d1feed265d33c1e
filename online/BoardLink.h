#pragma once
// What the feeds need of the board. Every operation may be called from a download worker
// thread: an implementation hands the work to the user-interface thread (a posted message
// to the board window is the natural way) and never touches widgets directly.
#include <string>

namespace online {

class BoardLink {
public:
    virtual ~BoardLink() = default;

    // Whether the board window still exists; the default asks the board's window handle.
    virtual bool BoardExists() const;
    // The status line: show `text` (display bytes); with `clearLater`, clear it after 5000 ms.
    virtual void ShowStatus(const std::string& text, bool clearLater) = 0;
    // The one-shot horoscope refresh (timer 21): the board runs
    // CActionWeather::ApplyCurrentDocument and redraws the horoscope page.
    virtual void RequestHoroscopeRefresh() = 0;
    // Ticker changes are waiting: the board takes them with CTickerFeed::TakeChanges.
    virtual void TickerChanged() = 0;
};

}  // namespace online
