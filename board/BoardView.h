#pragma once
// The board's page controller: six pages drawn as full-size pictures, the hotspots that
// switch pages or run commands, the hover pictures and the blinking save arrow.
#include "board/BoardHost.h"
#include "board/BoardPage.h"
#include "board/Hotspot.h"
#include "board/PagePartners.h"
#include "image/PLDIBSection.h"

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QFontMetrics;
class QPainter;

namespace board {

class CBoardView {
public:
    CBoardView(BoardHost& host, PagePartners partners);
    ~CBoardView();

    // Operations the board calls.
    void Paint(QPainter& painter);
    // Updates the hover pictures; true when an active hotspot is under the point.
    bool HoverTest(const QPoint& clientPoint);
    // True when a hotspot was hit; its command has run then.
    bool ClickTest(const QPoint& clientPoint);
    // A hotspot of the current page lies under the point, greyed or not.
    bool IsHotspot(const QPoint& clientPoint) const;
    void RunCommand(int code);

    // Page change and page entry operations.
    void ChangePage(BoardPage page);
    bool EnterHome();
    bool EnterSignChoice();
    bool EnterHoroscope(int code);
    bool EnterBirthdayList();
    bool EnterNote();
    bool EnterBirthdayEdit(int index);

    void StartBlink();
    void StopBlink();
    // Timer 23's work: repaint the arrow and toggle the blink flag.
    void BlinkStep();

    BoardPage CurrentPage() const { return page_; }
    int LastCommand() const { return lastCommand_; }
    int SignCode() const { return signCode_; }
    bool BlinkOn() const { return blink_; }
    const std::vector<std::unique_ptr<CHotspot>>& Hotspots() const { return hotspots_; }
    const PLDIBSection& Background() const { return *background_; }
    bool HasSignPicture() const { return !signPicture_.IsEmpty(); }

    // Set while no birthday is selected in the list.
    void SetNoSelection(bool none) { noSelection_ = none ? 1 : 0; }
    // The list's selection changed: the delete and edit buttons are drawn again.
    void SelectionChanged(bool none);
    bool NoSelection() const { return noSelection_ != 0; }

    // Horoscope page content: the status line, the sign texts and the date text.
    void SetStatusText(const std::string& text);
    // What the status line shows of a text: all of it, or its beginning up to an ellipsis.
    static QString StatusLineText(const QString& text, const QFontMetrics& metrics);
    const std::string& StatusText() const { return status_; }
    void ClearStatusText();
    void SetHoroscope(const std::array<std::string, 12>& signTexts, const std::string& dateText);
    const std::string& SignText(int sign) const { return signTexts_[static_cast<size_t>(sign)]; }
    const std::string& DateText() const { return dateText_; }
    // The heading above a sign's text: its name in the user's language.
    static std::string SignName(int sign);

    static constexpr QRect kStatusLine{123, 340, 405 - 123, 357 - 340};
    // The text of the line that adds a birthday, a little in from its hotspot's edge.
    static constexpr QRect kNewBirthdayLine = kNewBirthdayArea.adjusted(4, 0, 0, 0);
    static constexpr QRect kBlinkArea{378, 310, 386 - 378, 317 - 310};

private:
    bool LoadBackground(int id);
    // A picture drawn on some pages, decoded the first time it is drawn.
    const PLDIBSection& PagePicture(int id);
    // Decodes a hotspot's hover picture on its first hover; false when it has none.
    static bool HoverPictureReady(CHotspot& h);
    static void DrawShadowedText(QPainter& p, const QRect& r, int flags, const QString& text);
    void LeavePage(BoardPage next);

    BoardHost& host_;
    PagePartners partners_;
    BoardPage page_ = PageHome;
    int lastCommand_ = 0;
    // The shown page's background: the skin itself on the home page.
    PLDIBSection pageBackground_;
    const PLDIBSection* background_ = &pageBackground_;
    std::vector<std::unique_ptr<CHotspot>> hotspots_;
    struct LazyPicture {
        bool tried = false;
        PLDIBSection picture;
    };
    std::map<int, LazyPicture> pagePictures_;
    PLDIBSection signPicture_;
    unsigned char noSelection_ = 1;
    int editIndex_ = 0;
    int signCode_ = 10;
    bool blink_ = false;
    std::string status_;
    bool statusTimerRunning_ = false;
    std::array<std::string, 12> signTexts_;
    std::string dateText_;
};

}  // namespace board
