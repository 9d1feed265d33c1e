#pragma once
// Shared look of every picture: the brand palette, fonts and the small drawing helpers.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace resgen {

enum class Lang { English, German };

inline QString Tr(Lang lang, const char* english, const char* german) {
    return QString::fromUtf8(lang == Lang::German ? german : english);
}

namespace colour {
inline const QColor kGreen{48, 127, 72};
inline const QColor kDeepGreen{0, 102, 39};
inline const QColor kGold{182, 150, 62};
inline const QColor kLight{250, 250, 250};
inline const QColor kInk{34, 52, 40};       // body text on light ground
inline const QColor kMuted{104, 124, 110};  // secondary text on light ground
inline const QColor kRim{0, 74, 28};        // outline of shaped windows
inline const QColor kPaper{244, 249, 245};  // writing fields
inline const QColor kLine{214, 226, 217};   // hairlines on light ground
inline const QColor kCutAway{92, 92, 92};   // outside a shaped window (never shown)
}  // namespace colour

// DejaVu Sans in pixel sizes; condensed for tight labels.
QFont Font(double px, bool bold = false, bool condensed = false);

// The pixel density pictures are drawn at: 1 for the program's own size, 2 for screens at
// twice the density. Drawing code works in 1× coordinates; a canvas carries the scale as
// its device pixel ratio, so the same drawing comes out with Scale() times the pixels.
int Scale();
void SetScale(int scale);
// A canvas of w × h pixels at 1× (w·Scale() × h·Scale() pixels).
QImage Canvas(int w, int h, QImage::Format format);
QImage NewImage(int w, int h, const QColor& fill);
// The canvas's rectangle in 1× coordinates.
QRect LogicalRect(const QImage& canvas);
// The part of a canvas under a 1× rectangle.
QImage Cut(const QImage& canvas, const QRect& rect);
// Turns on antialiasing for shapes and text.
void Smooth(QPainter& p);

// Draws text inside rect; narrows and then shrinks the font until it fits.
void FitText(QPainter& p, const QRectF& rect, int flags, const QString& text, QFont font, const QColor& colour);

// A soft drop shadow under a rounded rectangle.
void SoftShadow(QPainter& p, const QRectF& rect, double radius, int spread, int alpha);

// Small vector symbols, drawn into a box.
void DrawEnvelope(QPainter& p, const QRectF& box, const QColor& line, const QColor& fill);
void DrawTrash(QPainter& p, const QRectF& box, const QColor& colour);
void DrawArrowRight(QPainter& p, const QRectF& box, const QColor& colour);
void DrawArrowLeft(QPainter& p, const QRectF& box, const QColor& colour);
void DrawStar(QPainter& p, const QPointF& centre, double outer, double inner, const QColor& colour, int points = 5);
void DrawSun(QPainter& p, const QPointF& centre, double radius, const QColor& colour);
void DrawCake(QPainter& p, const QRectF& box, bool lit);
void DrawBalloon(QPainter& p, const QPointF& top, double r, const QColor& colour);
void DrawGift(QPainter& p, const QRectF& box);
void DrawNoteStack(QPainter& p, const QRectF& box);
void DrawPencil(QPainter& p, const QPointF& tip, double length, double angleDeg);
void DrawPuzzlePiece(QPainter& p, const QRectF& box, const QColor& fill, const QColor& line);
void DrawInfo(QPainter& p, const QRectF& box, const QColor& colour);
void DrawMoon(QPainter& p, const QPointF& centre, double r, const QColor& colour, const QColor& ground);

// The brand mark: a gold-ringed green disc with the word mark and a small sun.
void DrawLogoDisc(QPainter& p, const QPointF& centre, double radius, bool withWords);

// Zodiac data, sign 1 (Aries) to 12.
QString SignGlyph(int sign);
QString SignName(Lang lang, int sign);
QString SignDates(Lang lang, int sign);

}  // namespace resgen
