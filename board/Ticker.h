#pragma once
// The news strip along the bottom of the board: headlines scroll from right to left, or
// one message stands still. It paints into the board through one off-screen bitmap cut
// from the skin, blended through the skin's mask.
#include "app/LogFont.h"
#include "image/SkinBlendBitmap.h"

#include <QRect>
#include <QStaticText>
#include <QString>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class QPainter;

namespace board {

// A run of a label's text, measured once; only the runs inside the strip are drawn.
struct TickerPiece {
    QString text;
    int width = 0;
    // Shaped on its first paint and kept while the label is on the strip, so that a step
    // only copies glyphs.
    QStaticText shaped;
};

struct TickerEntry {
    std::string headline;  // as the feed stores it: "&&" stands for one ampersand
    std::string teaser;
    std::string link;
    std::string time;
    int width = -1;
    int height = -1;
    QRect drawn;
    std::vector<TickerPiece> pieces;
};

class CTicker {
public:
    enum Mode { Scrolling = 1, Message = 3 };

    CTicker();

    void SetArea(const QRect& area);
    // One pixel to the left; a label that has left the strip comes round at the end at once,
    // so the position stays bounded even while nothing is painted.
    void Step();
    // Paints the strip; with a null painter only the layout runs.
    void Paint(QPainter* painter);

    void ClearEntries();
    void AddEntry(const std::string& headline, const std::string& teaser, const std::string& link,
                  const std::string& time);
    void SetMessage(const std::string& text);
    void SetMode(Mode mode) { mode_ = mode; }

    Mode GetMode() const { return mode_; }
    const std::string& ActiveLink() const { return activeLink_; }
    const std::string& MessageText() const { return message_; }
    const QRect& Area() const { return area_; }
    int ScrollPosition() const { return position_; }
    void SetScrollPosition(int x) { position_ = x; }
    const std::deque<TickerEntry>& Entries() const { return entries_; }

    // The label as the strip draws it: the headline with one ampersand for each "&&".
    static std::string Label(const TickerEntry& e) { return Undouble(e.headline) + "  +++  "; }
    // The feed's "&&" back to "&".
    static std::string Undouble(const std::string& text);
    // The longest run drawn in one call; a label is measured and drawn in such runs.
    static constexpr int kPieceLength = 64;
    // The font of the headlines.
    QFont DrawingFont() {
        FitFont();
        return normalFont_.Font();
    }
    // Characters handed to the painter by the last paint (what a frame costs).
    std::size_t DrawnCharacters() const { return drawnCharacters_; }

private:
    void Layout(QPainter* painter);
    void Measure(TickerEntry& e);
    void Wrap();
    void FitFont();

    QRect area_{44, 362, 351, 13};
    int position_ = 351;
    std::deque<TickerEntry> entries_;  // rotates in constant time
    Mode mode_ = Scrolling;
    std::string message_;
    std::string activeLink_;
    app::CLogFont normalFont_;
    app::CLogFont activeFont_;
    bool fontFitted_ = false;
    qreal textTop_ = 0;  // where a line of text starts in the strip, with the fitted font
    SkinBlendBitmap strip_;
    std::size_t drawnCharacters_ = 0;
};

}  // namespace board
