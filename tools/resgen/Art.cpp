/*
 * Drawing helpers for generated artwork, all working in logical units. A process-wide scale set
 * with SetScale makes Canvas and NewImage allocate scale times the pixels with a matching device
 * pixel ratio, so a painter on them still draws in logical coordinates; LogicalRect and Cut read
 * the ratio back from the image itself. The Draw functions place every part as a fraction of the
 * box or radius given, and each saves and restores the painter. The sign helpers map signs 1 to
 * 12, Aries first, to glyphs, names and dates.
 */
#include "Art.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace resgen {

// The pixel size is rounded and held at 1 or more, so px 0.4 still gives 1. No hinting keeps glyph
// outlines from snapping to a grid that changes with the scale.
QFont Font(double px, bool bold, bool condensed) {
    QFont f(condensed ? QStringLiteral("DejaVu Sans Condensed") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(px)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace {
int g_scale = 1;
}  // namespace

int Scale() { return g_scale; }

void SetScale(int scale) { g_scale = scale; }

// At scale 2, Canvas(64, 32, …) holds 128 by 64 pixels with ratio 2, so a painter still sees 64 by
// 32. The pixels are left as allocated; NewImage fills them.
QImage Canvas(int w, int h, QImage::Format format) {
    QImage img(w * g_scale, h * g_scale, format);
    img.setDevicePixelRatio(g_scale);
    return img;
}

QImage NewImage(int w, int h, const QColor& fill) {
    QImage img = Canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Uses the image's own ratio rather than the current scale: 128 by 64 pixels at ratio 2 gives 0,
// 0, 64, 32.
QRect LogicalRect(const QImage& canvas) {
    const int scale = qRound(canvas.devicePixelRatio());
    return QRect(0, 0, canvas.width() / scale, canvas.height() / scale);
}

// A logical rect (10, 4, 20, 8) at ratio 2 copies pixels (20, 8, 40, 16). The part keeps ratio 2,
// so it is again 20 by 8 logical.
QImage Cut(const QImage& canvas, const QRect& rect) {
    const int scale = qRound(canvas.devicePixelRatio());
    QImage part = canvas.copy(QRect(rect.topLeft() * scale, rect.size() * scale));
    part.setDevicePixelRatio(scale);
    return part;
}

void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// First narrows the stretch in steps of 3 from 100 down to 82, stopping at the first width that
// fits. If none fits, it keeps 82 and shrinks the pixel size by one, down to no lower than 7,
// where the text may still overflow. The font is a copy, so the caller's font stays as it was.
void FitText(QPainter& p, const QRectF& rect, int flags, const QString& text, QFont font, const QColor& colour) {
    for (int stretch = 100; stretch >= 82; stretch -= 3) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).horizontalAdvance(text) <= rect.width()) break;
    }
    while (QFontMetricsF(font).horizontalAdvance(text) > rect.width() && font.pixelSize() > 7)
        font.setPixelSize(font.pixelSize() - 1);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect, flags, text);
    p.restore();
}

// Draws spread rounded rectangles, widest first, each 2 units lower, with alpha growing inward and
// stacking where they overlap. Spread 4 with alpha 80 gives a divisor of 9 and alphas 8, 17, 26,
// 35. Spread 0 draws nothing.
void SoftShadow(QPainter& p, const QRectF& rect, double radius, int spread, int alpha) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        QColor c(0, 30, 10, alpha * (spread - i + 1) / (spread * spread / 2 + 1));
        p.setBrush(c);
        p.drawRoundedRect(rect.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
    p.restore();
}

void DrawEnvelope(QPainter& p, const QRectF& box, const QColor& line, const QColor& fill) {
    p.save();
    // Pulls the outline half a unit in so the 1.2-wide stroke stays almost wholly within box.
    QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(line, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawRoundedRect(r, 1.5, 1.5);
    QPainterPath flap;
    flap.moveTo(r.left() + 0.5, r.top() + 0.8);
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.62);
    flap.lineTo(r.right() - 0.5, r.top() + 0.8);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    p.restore();
}

void DrawTrash(QPainter& p, const QRectF& box, const QColor& colour) {
    p.save();
    const double w = box.width(), h = box.height();
    const double x = box.left(), y = box.top();
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // lid and handle
    p.drawLine(QPointF(x + w * 0.08, y + h * 0.2), QPointF(x + w * 0.92, y + h * 0.2));
    p.drawRoundedRect(QRectF(x + w * 0.36, y + h * 0.06, w * 0.28, h * 0.14), 1.5, 1.5);
    // can
    QPainterPath can;
    // The can is left open at the top, where the lid line closes it. It narrows from 64% of the
    // width at the top to 50% at the bottom.
    can.moveTo(x + w * 0.18, y + h * 0.28);
    can.lineTo(x + w * 0.25, y + h * 0.95);
    can.lineTo(x + w * 0.75, y + h * 0.95);
    can.lineTo(x + w * 0.82, y + h * 0.28);
    p.drawPath(can);
    for (double f : {0.38, 0.5, 0.62}) p.drawLine(QPointF(x + w * f, y + h * 0.4), QPointF(x + w * f, y + h * 0.83));
    p.restore();
}

void DrawArrowRight(QPainter& p, const QRectF& box, const QColor& colour) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPolygonF tri;
    tri << box.topLeft() << QPointF(box.right(), box.center().y()) << box.bottomLeft();
    p.drawPolygon(tri);
    p.restore();
}

void DrawArrowLeft(QPainter& p, const QRectF& box, const QColor& colour) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPolygonF tri;
    tri << box.topRight() << QPointF(box.left(), box.center().y()) << box.bottomRight();
    p.drawPolygon(tri);
    p.restore();
}

// Builds 2 × points vertices that alternate between the outer and inner radius, π/points apart
// starting at −π/2, so the first tip points straight up. Five points give 10 vertices 36° apart.
void DrawStar(QPainter& p, const QPointF& c, double outer, double inner, const QColor& colour, int points) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        double a = -M_PI / 2 + i * M_PI / points;
        poly << QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a));
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(poly);
    p.restore();
}

// Twelve rays every 30° run from 1.35r to 1.75r with a pen 0.18r wide. The disc's gradient centre
// sits up and to the left for a highlight.
void DrawSun(QPainter& p, const QPointF& c, double r, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, r * 0.18, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        p.drawLine(QPointF(c.x() + r * 1.35 * qCos(a), c.y() + r * 1.35 * qSin(a)),
                   QPointF(c.x() + r * 1.75 * qCos(a), c.y() + r * 1.75 * qSin(a)));
    }
    p.setPen(Qt::NoPen);
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.restore();
}

// at() turns fractions of b into points. The parts are painted back to front, so each covers the
// one before. lit adds a glow behind each flame and a brighter flame colour.
void DrawCake(QPainter& p, const QRectF& b, bool lit) {
    p.save();
    const double w = b.width(), h = b.height();
    auto at = [&](double fx, double fy) { return QPointF(b.left() + fx * w, b.top() + fy * h); };
    p.setPen(Qt::NoPen);
    // plate
    p.setBrush(QColor(226, 232, 228));
    p.drawEllipse(QRectF(at(0.02, 0.86), at(0.98, 1.0)));
    // lower tier
    p.setBrush(colour::kGreen);
    p.drawRoundedRect(QRectF(at(0.1, 0.58), at(0.9, 0.93)), w * 0.06, w * 0.06);
    p.setBrush(QColor(250, 250, 250));
    QPainterPath icing;
    icing.moveTo(at(0.1, 0.62));
    // Four scallops 0.2 wide span 0.1 to 0.9, each made of two quadratic curves dipping to 0.74.
    // The path then returns along the tier's top at 0.58 to close.
    for (int i = 0; i < 4; ++i) {
        double x0 = 0.1 + i * 0.2;
        icing.quadTo(at(x0 + 0.05, 0.74), at(x0 + 0.1, 0.66));
        icing.quadTo(at(x0 + 0.15, 0.74), at(x0 + 0.2, 0.62));
    }
    icing.lineTo(at(0.9, 0.58));
    icing.lineTo(at(0.1, 0.58));
    p.drawPath(icing);
    // upper tier
    p.setBrush(colour::kDeepGreen);
    p.drawRoundedRect(QRectF(at(0.24, 0.36), at(0.76, 0.6)), w * 0.05, w * 0.05);
    p.setBrush(colour::kGold);
    p.drawRect(QRectF(at(0.24, 0.46), at(0.76, 0.5)));
    // candles
    for (double fx : {0.36, 0.5, 0.64}) {
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(QRectF(at(fx - 0.025, 0.18), at(fx + 0.025, 0.37)), 1, 1);
        QColor flame = lit ? QColor(255, 196, 40) : colour::kGold;
        if (lit) {
            QRadialGradient glow(at(fx, 0.12), w * 0.12);
            glow.setColorAt(0, QColor(255, 220, 90, 200));
            glow.setColorAt(1, QColor(255, 220, 90, 0));
            p.setBrush(glow);
            p.drawEllipse(at(fx, 0.12), w * 0.12, w * 0.12);
        }
        p.setBrush(flame);
        QPainterPath f;
        QPointF base = at(fx, 0.175);
        f.moveTo(base);
        f.cubicTo(base + QPointF(-w * 0.04, -h * 0.03), at(fx, 0.09), at(fx, 0.06));
        f.cubicTo(at(fx, 0.09), base + QPointF(w * 0.04, -h * 0.03), base);
        p.drawPath(f);
    }
    p.restore();
}

void DrawBalloon(QPainter& p, const QPointF& top, double r, const QColor& colour) {
    p.save();
    // top is the balloon's top edge. The centre lies 1.1r below it, and the 2.3r-tall ellipse ends
    // 1.2r below the centre, where the string starts. The knot is drawn last, over that join.
    QPointF c = top + QPointF(0, r * 1.1);
    p.setPen(QPen(QColor(150, 150, 140), 0.8));
    QPainterPath string;
    string.moveTo(c + QPointF(0, r * 1.2));
    string.cubicTo(c + QPointF(r * 0.4, r * 1.8), c + QPointF(-r * 0.4, r * 2.3), c + QPointF(r * 0.1, r * 2.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    p.setPen(Qt::NoPen);
    QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.4);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QRectF(c.x() - r, c.y() - r * 1.1, 2 * r, 2.3 * r));
    QPolygonF knot;
    knot << c + QPointF(0, r * 1.15) << c + QPointF(-r * 0.15, r * 1.35) << c + QPointF(r * 0.15, r * 1.35);
    p.setBrush(colour.darker(115));
    p.drawPolygon(knot);
    p.restore();
}

void DrawGift(QPainter& p, const QRectF& b) {
    p.save();
    p.setPen(Qt::NoPen);
    const double w = b.width(), h = b.height();
    // The lid spans 30% to 46% of the height and the box 42% to 100%, so the lid overlaps the box.
    // The ribbon runs from the lid top to the box bottom, with both bow loops meeting at its top.
    QRectF box(b.left() + w * 0.08, b.top() + h * 0.42, w * 0.84, h * 0.58);
    QRectF lid(b.left(), b.top() + h * 0.3, w, h * 0.16);
    p.setBrush(colour::kGreen);
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(colour::kDeepGreen);
    p.drawRoundedRect(lid, 2, 2);
    p.setBrush(colour::kGold);
    p.drawRect(QRectF(b.center().x() - w * 0.07, lid.top(), w * 0.14, box.bottom() - lid.top()));
    p.setPen(QPen(colour::kGold, w * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPointF knot(b.center().x(), lid.top());
    p.drawEllipse(QRectF(knot.x() - w * 0.34, knot.y() - h * 0.24, w * 0.3, h * 0.22));
    p.drawEllipse(QRectF(knot.x() + w * 0.04, knot.y() - h * 0.24, w * 0.3, h * 0.22));
    p.restore();
}

void DrawNoteStack(QPainter& p, const QRectF& b) {
    p.save();
    const double w = b.width(), h = b.height();
    struct Sheet {
        double dx, dy, angle;
        QColor colour;
    } sheets[] = {{-0.08, 0.06, -10, QColor(206, 228, 212)},
                  {0.06, 0.02, 7, QColor(236, 224, 184)},
                  {0.0, 0.0, -2, QColor(252, 252, 248)}};
    // Sheets are drawn back to front, each rotated about its own offset centre, with a translucent
    // copy offset by 1.5, 2.5 as its shadow.
    for (const auto& s : sheets) {
        p.save();
        p.translate(b.center() + QPointF(s.dx * w, s.dy * h));
        p.rotate(s.angle);
        QRectF sheet(-w * 0.36, -h * 0.4, w * 0.72, h * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 40, 10, 40));
        p.drawRoundedRect(sheet.translated(1.5, 2.5), 4, 4);
        p.setBrush(s.colour);
        p.drawRoundedRect(sheet, 4, 4);
        // The top sheet is recognised by its colour, so any change to that colour in the table
        // must also be made here. Only this sheet gets ruled lines, the last one shorter, and a
        // gold pin.
        if (s.colour == QColor(252, 252, 248)) {
            p.setPen(QPen(QColor(200, 216, 204), 1.2));
            for (int i = 0; i < 5; ++i) {
                double y = sheet.top() + h * 0.2 + i * h * 0.11;
                p.drawLine(QPointF(sheet.left() + w * 0.1, y), QPointF(sheet.right() - w * (i == 4 ? 0.3 : 0.1), y));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(colour::kGold);
            p.drawEllipse(QPointF(0, sheet.top() + h * 0.06), w * 0.05, w * 0.05);
        }
        p.restore();
    }
    p.restore();
}

void DrawPencil(QPainter& p, const QPointF& tip, double length, double angleDeg) {
    p.save();
    // Draws in a frame with the tip at the origin and x along the pencil. t, 13% of length, is the
    // thickness. From the tip come the cone to 1.5t, the body to length − 1.1t, a band, then the
    // eraser. For length 40: t is 5.2 and the body runs 7.8 to 34.28.
    p.translate(tip);
    p.rotate(angleDeg);
    const double t = length * 0.13;
    p.setPen(Qt::NoPen);
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(t * 1.5, -t / 2) << QPointF(t * 1.5, t / 2);
    p.setBrush(QColor(236, 210, 160));
    p.drawPolygon(point);
    QPolygonF lead;
    lead << QPointF(0, 0) << QPointF(t * 0.5, -t / 6) << QPointF(t * 0.5, t / 6);
    p.setBrush(colour::kInk);
    p.drawPolygon(lead);
    p.setBrush(colour::kGold);
    p.drawRect(QRectF(t * 1.5, -t / 2, length - t * 2.6, t));
    p.setBrush(colour::kGold.darker(120));
    p.drawRect(QRectF(t * 1.5, t / 6, length - t * 2.6, t / 3));
    p.setBrush(QColor(200, 204, 200));
    p.drawRect(QRectF(length - t * 1.1, -t / 2, t * 0.5, t));
    p.setBrush(colour::kGreen);
    p.drawRoundedRect(QRectF(length - t * 0.6, -t / 2, t * 0.6, t), 2, 2);
    p.restore();
}

void DrawPuzzlePiece(QPainter& p, const QRectF& b, const QColor& fill, const QColor& line) {
    const double x = b.left(), y = b.top(), w = b.width(), h = b.height();
    const double k = w * 0.16;  // knob radius
    // The top edge runs at y + k, with a half-circle knob rising to y at its middle. The right
    // edge runs at x + w − k, with a knob out to x + w. The left and bottom edges are flat.
    QPainterPath path;
    path.moveTo(x, y + k);
    path.lineTo(x + w * 0.5 - k, y + k);
    path.arcTo(QRectF(x + w * 0.5 - k, y, 2 * k, 2 * k), 180, -180);
    path.lineTo(x + w - k, y + k);
    path.lineTo(x + w - k, y + h * 0.5 - k);
    path.arcTo(QRectF(x + w - 2 * k, y + h * 0.5 - k, 2 * k, 2 * k), 90, -180);
    path.lineTo(x + w - k, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.save();
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void DrawInfo(QPainter& p, const QRectF& b, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    QRectF c = b.adjusted(0.6, 0.6, -0.6, -0.6);
    p.drawEllipse(c);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double w = c.width();
    p.drawEllipse(QPointF(c.center().x(), c.top() + w * 0.28), w * 0.08, w * 0.08);
    p.drawRoundedRect(QRectF(c.center().x() - w * 0.075, c.top() + w * 0.42, w * 0.15, w * 0.38), 0.5, 0.5);
    p.restore();
}

// The crescent is cut by painting an offset disc of ground over the full disc, so ground must
// match what lies behind, or the bite shows.
void DrawMoon(QPainter& p, const QPointF& c, double r, const QColor& colour, const QColor& ground) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
    p.setBrush(ground);
    p.drawEllipse(c + QPointF(r * 0.45, -r * 0.25), r * 0.85, r * 0.85);
    p.restore();
}

// The gold ring fills the whole radius and the green disc 0.9r, leaving a 0.1r rim. With words, a
// small sun sits above two centred lines of text; without them, a larger sun fills the centre.
void DrawLogoDisc(QPainter& p, const QPointF& c, double r, bool withWords) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient ring(c - QPointF(r, r), c + QPointF(r, r));
    ring.setColorAt(0, QColor(222, 196, 118));
    ring.setColorAt(0.5, colour::kGold);
    ring.setColorAt(1, QColor(140, 112, 40));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    const double inner = r * 0.9;
    QRadialGradient disc(c - QPointF(inner * 0.35, inner * 0.45), inner * 1.5);
    disc.setColorAt(0, QColor(86, 168, 108));
    disc.setColorAt(0.55, colour::kGreen);
    disc.setColorAt(1, colour::kDeepGreen);
    p.setBrush(disc);
    p.drawEllipse(c, inner, inner);
    // a soft sheen across the upper half
    QPainterPath sheen;
    sheen.addEllipse(QRectF(c.x() - inner * 0.8, c.y() - inner * 0.95, inner * 1.6, inner * 0.95));
    QLinearGradient sg(c - QPointF(0, inner), c);
    sg.setColorAt(0, QColor(255, 255, 255, 60));
    sg.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sg);
    p.drawPath(sheen);
    if (withWords) {
        DrawSun(p, c + QPointF(0, -r * 0.42), r * 0.11, QColor(236, 204, 110));
        QFont big = Font(r * 0.44, true);
        p.setFont(big);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRectF(c.x() - r, c.y() - r * 0.26, 2 * r, r * 0.5), Qt::AlignCenter, QStringLiteral("Lumo"));
        QFont small = Font(r * 0.17, true);
        small.setLetterSpacing(QFont::PercentageSpacing, 130);
        p.setFont(small);
        p.setPen(QColor(236, 210, 130));
        p.drawText(QRectF(c.x() - r, c.y() + r * 0.24, 2 * r, r * 0.25), Qt::AlignCenter, QStringLiteral("DESKLY"));
    } else {
        DrawSun(p, c, r * 0.3, QColor(236, 204, 110));
    }
    p.restore();
}

// Signs 1 to 12 map to consecutive code points from U+2648, so sign 12 gives U+2653.
QString SignGlyph(int sign) { return QString(QChar(0x2648 + sign - 1)); }

// sign must lie in 1 to 12, Aries first. Any language other than German gets the English names.
QString SignName(Lang lang, int sign) {
    static const char* en[] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                               "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    static const char* de[] = {"Widder", "Stier",    "Zwillinge", "Krebs",     "Löwe",       "Jungfrau",
                               "Waage",  "Skorpion", "Schütze",   "Steinbock", "Wassermann", "Fische"};
    // fromUtf8 is used because the German names carry umlauts, so the source must be saved as
    // UTF-8.
    return QString::fromUtf8(lang == Lang::German ? de[sign - 1] : en[sign - 1]);
}

QString SignDates(Lang lang, int sign) {
    static const char* en[] = {"Mar 21 – Apr 20", "Apr 21 – May 20", "May 21 – Jun 21", "Jun 22 – Jul 22",
                               "Jul 23 – Aug 23", "Aug 24 – Sep 23", "Sep 24 – Oct 23", "Oct 24 – Nov 22",
                               "Nov 23 – Dec 21", "Dec 22 – Jan 20", "Jan 21 – Feb 19", "Feb 20 – Mar 20"};
    static const char* de[] = {"21.3. – 20.4.",   "21.4. – 20.5.",  "21.5. – 21.6.",  "22.6. – 22.7.",
                               "23.7. – 23.8.",   "24.8. – 23.9.",  "24.9. – 23.10.", "24.10. – 22.11.",
                               "23.11. – 21.12.", "22.12. – 20.1.", "21.1. – 19.2.",  "20.2. – 20.3."};
    return QString::fromUtf8(lang == Lang::German ? de[sign - 1] : en[sign - 1]);
}

}  // namespace resgen
