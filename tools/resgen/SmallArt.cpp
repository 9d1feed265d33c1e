/*
 * Paints the program's small pictures: an 11-cell menu strip on a magenta key, a round close
 * button in three looks, the application icon at any size and the panel button icons. Each menu
 * cell is drawn antialiased on a transparent 16 × 15 cell and then flattened by KeyedCell, so soft
 * edges blend toward a light grey rather than showing magenta fringes. The other pictures are
 * painted directly with Smooth applied to their painter.
 */
#include "SmallArt.h"

#include <QtMath>
#include <functional>

namespace resgen {
namespace {

// Draws on a transparent cell, then lays the soft edges onto the menu's light ground and
// keys everything untouched to magenta.
QImage KeyedCell(const std::function<void(QPainter&)>& draw) {
    // A non-premultiplied format, so pixel() returns the drawn colour and its alpha separately for
    // the mix below.
    QImage cell = Canvas(16, 15, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    {
        QPainter p(&cell);
        Smooth(p);
        draw(p);
    }
    QImage out = Canvas(16, 15, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb c = cell.pixel(x, y);
            int a = qAlpha(c);
            // Pixels under alpha 40 count as untouched and take the key colour.
            if (a < 40) {
                out.setPixel(x, y, qRgb(255, 0, 255));
                continue;
            }
            // Blends toward grey 250: at a = 255 the colour stays as drawn; at a = 128, black
            // becomes 250 × 127 / 255 = 124.
            auto mix = [&](int v) { return (v * a + 250 * (255 - a)) / 255; };
            out.setPixel(x, y, qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c))));
        }
    return out;
}

void Globe(QPainter& p) {
    // A circle with a narrow ellipse as meridian plus an equator and an axis through the centre at
    // 8, 7.5.
    QRectF r(1.5, 1, 13, 13);
    p.setPen(QPen(colour::kGreen, 1.2));
    p.setBrush(QColor(214, 236, 220));
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1, 6, 13));
    p.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 14));
}

void Check(QPainter& p) {
    p.setPen(QPen(colour::kDeepGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(3, 8);
    tick.lineTo(6.5, 11.5);
    tick.lineTo(13, 3.5);
    p.drawPath(tick);
}

void Power(QPainter& p) {
    p.setPen(QPen(QColor(170, 60, 50), 1.8, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock: from 125°
    // through 290° ends at 55°, leaving a gap from 55° to 125° centred on the top for the stem.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 125 * 16, 290 * 16);
    p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
}

void Minimise(QPainter& p) {
    p.setPen(QPen(colour::kGreen, 1.2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(1.5, 2, 13, 11), 2, 2);
    // A title bar across the top of the window shape; the gold line near the bottom is the
    // minimised bar.
    p.fillRect(QRectF(1.5, 2, 13, 3), colour::kGreen);
    p.setPen(QPen(colour::kGold, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 10), QPointF(11, 10));
}

void Speaker(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kGreen);
    QPolygonF s;
    s << QPointF(2, 5.5) << QPointF(5, 5.5) << QPointF(9, 2) << QPointF(9, 13) << QPointF(5, 9.5) << QPointF(2, 9.5);
    p.drawPolygon(s);
    p.setPen(QPen(colour::kGold, 1.2));
    p.setBrush(Qt::NoBrush);
    // Both arcs span −50° to +50° around three o'clock, so the sound waves open to the right of
    // the cone.
    p.drawArc(QRectF(7, 4, 6, 7), -50 * 16, 100 * 16);
    p.drawArc(QRectF(6, 2, 9, 11), -50 * 16, 100 * 16);
}

void NoteLeaf(QPainter& p) {
    p.setPen(QPen(colour::kGreen, 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(3, 1.5, 10, 12), 1.5, 1.5);
    p.setPen(QPen(colour::kGold, 1));
    for (int k = 0; k < 3; ++k) p.drawLine(QPointF(5, 5 + k * 2.6), QPointF(11, 5 + k * 2.6));
}

}  // namespace

QImage PaintMenuStrip() {
    // 176 = 11 × 16: the cells sit side by side with no gap, and their order in the array is their
    // order in the strip.
    QImage strip = Canvas(176, 15, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    const std::function<void(QPainter&)> cells[11] = {
        [](QPainter& p) { DrawInfo(p, QRectF(1.5, 1, 13, 13), colour::kGreen); },
        [](QPainter& p) { DrawEnvelope(p, QRectF(1, 3, 14, 10), colour::kGreen, QColor(250, 250, 250)); },
        Globe,
        Check,
        Power,
        [](QPainter& p) { DrawPuzzlePiece(p, QRectF(2, 2, 12, 12), colour::kGold, colour::kGold.darker(130)); },
        Minimise,
        [](QPainter& p) { DrawStar(p, QPointF(8, 8), 7, 3, colour::kGold); },
        NoteLeaf,
        [](QPainter& p) { DrawCake(p, QRectF(1, 0, 14, 15), false); },
        Speaker,
    };
    QPainter p(&strip);
    // Cell i goes to x = i × 16.
    for (int i = 0; i < 11; ++i) p.drawImage(i * 16, 0, KeyedCell(cells[i]));
    return strip;
}

QImage PaintCloseButton(CloseLook look) {
    QImage img = NewImage(16, 16, colour::kLight);
    QPainter p(&img);
    Smooth(p);
    QColor cross(255, 255, 255);
    p.setPen(Qt::NoPen);
    switch (look) {
        case CloseLook::GreenDisc: p.setBrush(colour::kGreen); break;
        case CloseLook::GoldDisc: p.setBrush(colour::kGold); break;
        case CloseLook::Quiet:
            p.setBrush(QColor(232, 238, 234));
            // The quiet look pairs a pale disc with a muted cross; the other two keep a white
            // cross.
            cross = colour::kMuted;
            break;
    }
    // The disc is centred at 8, 8, the same centre as the cross from 5.5 to 10.5.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(cross, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return img;
}

QImage PaintAppIcon(int size) {
    QImage img = Canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Smooth(p);
    // The radius is half the size minus half a pixel: 32 gives centre 16, 16 and radius 15.5.
    DrawLogoDisc(p, QPointF(size / 2.0, size / 2.0), size / 2.0 - 0.5, false);
    return img;
}

QImage PaintPanelIcon(PanelIcon icon) {
    QImage img = Canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Smooth(p);
    switch (icon) {
        case PanelIcon::Open: {
            p.setPen(QPen(colour::kGold.darker(130), 1));
            p.setBrush(QColor(226, 196, 112));
            QPolygonF back;
            // The folder's back outline, with a tab step at 6 to 7.5; the front flap drawn after
            // it is slanted and overlaps it.
            back << QPointF(1.5, 3.5) << QPointF(6, 3.5) << QPointF(7.5, 5) << QPointF(14.5, 5) << QPointF(14.5, 13.5)
                 << QPointF(1.5, 13.5);
            p.drawPolygon(back);
            p.setBrush(colour::kGold);
            QPolygonF front;
            front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
            p.drawPolygon(front);
            break;
        }
        case PanelIcon::Save: {
            p.setPen(QPen(colour::kDeepGreen, 1));
            p.setBrush(colour::kGreen);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 250));
            // A light label at the top, a gold one at the bottom and a dark shutter inside the top
            // label.
            p.drawRect(QRectF(4, 2, 8, 5));
            p.setBrush(colour::kGold);
            p.drawRect(QRectF(4, 9.5, 8, 5));
            p.setBrush(colour::kDeepGreen);
            p.drawRect(QRectF(9, 3, 2, 3));
            break;
        }
        case PanelIcon::NewPuzzle:
            DrawPuzzlePiece(p, QRectF(1, 3, 12, 12), colour::kGreen, colour::kDeepGreen);
            // A small star at the upper right marks the piece as new.
            DrawStar(p, QPointF(12, 4), 4, 1.7, colour::kGold);
            break;
        case PanelIcon::Rules: {
            p.setPen(QPen(colour::kDeepGreen, 1));
            p.setBrush(colour::kGreen);
            p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 250));
            // A light strip along the bottom suggests the pages of a book, with a question mark
            // above it.
            p.drawRect(QRectF(4.5, 12, 9, 2));
            p.setPen(QColor(250, 250, 250));
            QFont f = Font(9, true);
            p.setFont(f);
            p.drawText(QRectF(3, 1, 10, 11), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
    }
    return img;
}

}  // namespace resgen
