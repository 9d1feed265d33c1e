#pragma once
// The board: its six pages, everything the hover pictures are cut from, its shape and
// the ticker's alpha mask.
#include "Art.h"

#include <QPoint>
#include <QRect>

namespace resgen {

enum class Page { Home, SignChoice, Horoscope, Note, BirthdayList, BirthdayEdit };

struct BoardState {
    Page page = Page::Home;
    Lang lang = Lang::English;
    bool minimizeLit = false;
    bool aboutLit = false;
    bool sendLit = false;
    bool backLit = false;
    QPoint litArrow{-1, -1};  // the 6 × 7 arrow, drawn lit at this point
    int wheelSign = 0;        // 1-12: the sign named in the wheel's centre
    int shownSign = 0;        // 1-12: the sign medallion of the horoscope page
    bool deleteEnabled = false;
    bool deleteHover = false;
    bool editGreyed = false;
};

namespace board {
inline constexpr int kWidth = 517;
inline constexpr int kHeight = 407;
inline const QRect kMinimize{389, 52, 108, 15};
inline const QRect kAbout{418, 72, 80, 15};
inline const QRect kSend{481, 378, 18, 12};
inline const QRect kBack{138, 306, 111, 20};
inline const QRect kSignsBack{263, 306, 111, 20};
// The lit arrow badge at the left end of a back button: the hover picture of every one.
inline const QRect kBackBadge{138, 306, 20, 20};
inline QRectF BackBadge(const QRect& button) { return QRectF(button.left() + 2.5, button.top() + 2.5, 15, 15); }
inline const QRect kDelete{263, 303, 24, 30};
inline const QRect kDeleteHover{263, 303, 23, 29};
inline const QRect kEditLabel{293, 308, 77, 11};
inline const QSize kArrow{6, 7};
inline const QRect kWheelCentre{256, 208, 75, 31};
inline const QRect kSignPicture{363, 146, 40, 40};
inline const QRect kTicker{44, 362, 351, 13};
inline const QRect kStatusLine{123, 340, 282, 17};
// Hotspot rectangles of the zodiac wheel, sign 1 to 12.
extern const QRect kSignSpots[12];
}  // namespace board

QImage PaintBoard(const BoardState& state);
// The board's outline (bounds 0,0 – 517,406).
QPainterPath BoardShape();
// 8-bit alpha of the skin: 255 where the ticker's text shows, 0 elsewhere.
QImage TickerMask();

}  // namespace resgen
