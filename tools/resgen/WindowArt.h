#pragma once
// The other windows' faces: note, birthday card, About box, puzzle window and the two
// built-in puzzle pictures.
#include "Art.h"

#include <QRect>

namespace resgen {

namespace note {
inline constexpr int kWidth = 146;
inline constexpr int kHeight = 165;
inline const QRect kClose{123, 33, 16, 16};
}  // namespace note

namespace card {
inline constexpr int kWidth = 339;
inline constexpr int kHeight = 252;
inline const QRect kClose{304, 28, 16, 16};
inline const QRect kECard{162, 222, 158, 15};
inline const QRect kBlink{0, 0, 60, 57};
}  // namespace card

struct CardState {
    Lang lang = Lang::English;
    bool lit = false;  // the blinking phase of the alarm
    int eCard = 0;     // 0 normal, 1 hover
};

QImage PaintNote();
QPainterPath NoteShape();
QImage PaintCard(const CardState& state);
QPainterPath CardShape();
QImage PaintECardButton(Lang lang, bool hover);

QImage PaintAbout(Lang lang);
QImage PaintPuzzleWindow();
QImage PaintPuzzlePictureMeadow();
QImage PaintPuzzlePictureBalloons();

}  // namespace resgen
