/*
 * Paints the fixed backgrounds of the note, birthday card, About box and puzzle window, plus two
 * 640 × 480 puzzle pictures. NoteShape and CardShape give the outlines: the paint functions clip
 * their fills to them, restore the painter, then stroke the same path last. PaintCard draws the
 * image from PaintECardButton into the card::kECard rectangle. The button paints its own copy of
 * the card foot's gradient, so it can also be drawn on its own. All random placement uses fixed
 * seeds, so each call yields the same pixels.
 */
#include "WindowArt.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <random>

namespace resgen {
namespace {

// Scatters count pieces at uniform positions inside area, each turned by 0–180 degrees. Colours
// cycle every four pieces; every third piece (i = 0, 3, 6, …) is a dot, the rest are short strips.
// The inner save and restore reset the transform for each piece.
void Confetti(QPainter& p, const QRectF& area, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(area.left(), area.right()), uy(area.top(), area.bottom()), ua(0, 180);
    const QColor colours[] = {colour::kGold, colour::kGreen, QColor(226, 196, 112), QColor(120, 184, 136)};
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(ux(rng), uy(rng));
        p.rotate(ua(rng));
        p.setBrush(colours[i % 4]);
        if (i % 3 == 0)
            p.drawEllipse(QPointF(0, 0), 1.8, 1.8);
        else
            p.drawRoundedRect(QRectF(-3, -1.1, 6, 2.2), 1, 1);
        p.restore();
    }
    p.restore();
}

}  // namespace

// ---- note ---------------------------------------------------------------------------

QPainterPath NoteShape() {
    // The body is 164 tall, one pixel less than note::kHeight.
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, note::kWidth, 164), 12, 12);
    QPainterPath fold;
    // This triangle runs from (147, 142) down to (147, 165) and across to (123, 165). Subtracting
    // it cuts the lower-right corner off diagonally. It reaches one pixel past the body so no
    // sliver remains.
    fold.moveTo(note::kWidth + 1, 142);
    fold.lineTo(note::kWidth + 1, 165);
    fold.lineTo(123, 165);
    fold.closeSubpath();
    return body.subtracted(fold);
}

QImage PaintNote() {
    QImage img = NewImage(note::kWidth, note::kHeight, QColor(160, 160, 160));
    QPainter p(&img);
    Smooth(p);
    QPainterPath shape = NoteShape();
    p.save();
    // The clip keeps the fills inside the rounded outline and out of the cut corner.
    p.setClipPath(shape);
    p.fillRect(LogicalRect(img), colour::kLight);
    // The header band is 26 px tall, with a 2 px gold rule directly below it at y 26.
    QLinearGradient band(0, 0, 0, 26);
    band.setColorAt(0, QColor(62, 142, 86));
    band.setColorAt(1, colour::kGreen);
    p.fillRect(QRectF(0, 0, note::kWidth, 26), band);
    p.fillRect(QRectF(0, 26, note::kWidth, 2), colour::kGold);
    DrawSun(p, QPointF(16, 13), 3.6, QColor(236, 204, 110));
    p.setPen(QColor(255, 255, 255));
    p.setFont(Font(11, true));
    p.drawText(QRectF(27, 0, 110, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumo"));
    p.setPen(QColor(236, 214, 150));
    p.setFont(Font(9));
    // The second word's box starts at a fixed x of 62, not at a measured text width.
    p.drawText(QRectF(62, 1, 80, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Deskly"));
    // a small calendar leaf before the date
    QRectF cal(20, 36, 22, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kGreen);
    p.drawRoundedRect(cal, 3, 3);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(cal.adjusted(2, 6, -2, -2), 1.5, 1.5);
    p.setBrush(colour::kGold);
    // Two small gold rings at x 25 and 37, rising above the leaf's top edge at y 36.
    for (double x : {25.0, 37.0}) p.drawRoundedRect(QRectF(x - 1, 33.5, 2, 5), 1, 1);
    // writing field
    QRectF field(14, 62, 118, 96);
    p.setPen(QPen(colour::kLine, 1));
    p.setBrush(colour::kPaper);
    // The half-pixel inset puts the 1 px pen on pixel centres, so the border stays sharp.
    p.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The clip is dropped here because the turned-up corner fills the notch that the clip path
    // excludes.
    p.restore();
    // the turned-up corner
    p.save();
    QPainterPath corner;
    corner.moveTo(123, 164);
    corner.lineTo(123, 146);
    // The curl runs from (123, 146) to (146, 142) and closes back to (123, 164). A faint copy,
    // shifted 1.5 px left and 1 px up, is drawn first as its shadow.
    corner.quadTo(128, 142, 146, 142);
    corner.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 12, 36));
    p.drawPath(corner.translated(-1.5, -1));
    QLinearGradient fg(123, 142, 140, 160);
    fg.setColorAt(0, QColor(236, 240, 236));
    fg.setColorAt(1, QColor(208, 218, 210));
    p.setBrush(fg);
    p.drawPath(corner);
    p.restore();
    p.setPen(QPen(QColor(182, 196, 186), 1));
    p.setBrush(Qt::NoBrush);
    // The outline is stroked last, unclipped, so no fill can cover the edge.
    p.drawPath(shape);
    return img;
}

// ---- birthday card ---------------------------------------------------------------

QPainterPath CardShape() {
    QPainterPath body;
    // The body starts at y 8 and ends at y 251. The 60 × 60 circle added at the top-left rises
    // above the body's top edge and forms the badge painted later.
    body.addRoundedRect(QRectF(0, 8, card::kWidth, 243), 18, 18);
    QPainterPath badge;
    badge.addEllipse(QRectF(0, 0, 60, 60));
    return body.united(badge);
}

QImage PaintCard(const CardState& s) {
    QImage img = NewImage(card::kWidth, card::kHeight, QColor(160, 160, 160));
    QPainter p(&img);
    Smooth(p);
    QPainterPath shape = CardShape();
    p.save();
    p.setClipPath(shape);
    p.fillRect(LogicalRect(img), colour::kLight);
    // the green foot with the e-card button
    QLinearGradient foot(0, 204, 0, 252);
    foot.setColorAt(0, colour::kGreen);
    foot.setColorAt(1, colour::kDeepGreen);
    // The foot covers y 206–252 under a 2 px gold rule at 204. The gradient spans 204–252,
    // matching PaintECardButton.
    p.fillRect(QRectF(0, 206, card::kWidth, 46), foot);
    p.fillRect(QRectF(0, 204, card::kWidth, 2), colour::kGold);
    p.setPen(QColor(255, 255, 255));
    p.setFont(Font(11, true));
    p.drawText(QRectF(22, 218, 120, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumo"));
    p.setPen(QColor(236, 214, 150));
    p.setFont(Font(9));
    p.drawText(QRectF(57, 219, 120, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Deskly"));
    // The fixed seeds 7 and 11 keep the confetti identical on every repaint. The clip is still
    // active here, so pieces at the edge are cut to the card's shape.
    Confetti(p, QRectF(70, 6, 90, 16), 9, 7);
    Confetti(p, QRectF(12, 70, 40, 120), 10, 11);
    p.restore();

    // heading
    p.save();
    p.setPen(colour::kGold);
    p.setFont(Font(10, true));
    p.drawText(QRectF(70, 29, 98, 14), Qt::AlignLeft | Qt::AlignVCenter, Tr(s.lang, "Reminder", "Erinnerung"));
    p.restore();
    FitText(p, QRectF(68, 48, 230, 30), Qt::AlignLeft | Qt::AlignVCenter,
            Tr(s.lang, "Happy Birthday!", "Alles Gute zum Geburtstag!"), Font(22, true), colour::kDeepGreen);
    // the white ribbon the name and age are written on
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(88, 82, 238, 24), 5, 5);
    p.setBrush(colour::kGold);
    p.drawRoundedRect(QRectF(88, 82, 4, 24), 2, 2);
    // comment field
    p.setPen(QPen(colour::kLine, 1));
    p.setBrush(colour::kPaper);
    p.drawRoundedRect(QRectF(62.5, 122.5, 201, 75), 6, 6);
    p.restore();
    DrawGift(p, QRectF(276, 128, 46, 58));
    DrawBalloon(p, QPointF(312, 112), 6, colour::kGold);

    // the badge with the cake; lit while the alarm blinks
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient disc(QPointF(24, 22), 40);
    // lit swaps the badge between a gold disc and a green one; the cake drawn below gets the same
    // flag.
    if (s.lit) {
        disc.setColorAt(0, QColor(255, 236, 170));
        disc.setColorAt(1, colour::kGold);
    } else {
        disc.setColorAt(0, QColor(86, 168, 108));
        disc.setColorAt(1, colour::kDeepGreen);
    }
    // A 29.5 gold disc under the 26.5 gradient disc leaves a 3 px gold ring.
    p.setBrush(colour::kGold);
    p.drawEllipse(QPointF(30, 30), 29.5, 29.5);
    p.setBrush(disc);
    p.drawEllipse(QPointF(30, 30), 26.5, 26.5);
    p.restore();
    DrawCake(p, QRectF(13, 10, 34, 38), s.lit);

    // e-card button face
    QImage button = PaintECardButton(s.lang, s.eCard == 1);
    // Drawn at (162, 222), inside the green foot rows.
    p.drawImage(card::kECard.topLeft(), button);
    p.setPen(QPen(QColor(182, 196, 186), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

QImage PaintECardButton(Lang lang, bool hover) {
    QImage img = Canvas(card::kECard.width(), card::kECard.height(), QImage::Format_ARGB32_Premultiplied);
    // the foot's colour at the button's rows
    QLinearGradient foot(0, 204 - card::kECard.top(), 0, 252 - card::kECard.top());
    foot.setColorAt(0, colour::kGreen);
    foot.setColorAt(1, colour::kDeepGreen);
    QPainter p(&img);
    // The whole image is filled before drawing the pill, so the pill's antialiased corners blend
    // into the foot colour.
    p.fillRect(LogicalRect(img), foot);
    Smooth(p);
    QRectF pill = QRectF(LogicalRect(img)).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    // The hover face is a near-white pill with dark-green ink; the normal face is a gold pill with
    // white ink.
    p.setBrush(hover ? QColor(250, 250, 250) : colour::kGold);
    p.drawRoundedRect(pill, 7, 7);
    QColor ink = hover ? colour::kDeepGreen : QColor(255, 255, 255);
    DrawEnvelope(p, QRectF(8, 3, 12, 9), ink, Qt::transparent);
    FitText(p, QRectF(24, 0, 118, 15), Qt::AlignCenter, Tr(lang, "Send an e-card", "E-Card verschicken"),
            Font(10, true), ink);
    DrawArrowRight(p, QRectF(146, 4, 5, 7), ink);
    return img;
}

// ---- About box ----------------------------------------------------------------------

QImage PaintAbout(Lang lang) {
    const int w = 299, h = 348;
    QImage img = NewImage(w, h, colour::kLight);
    QPainter p(&img);
    Smooth(p);
    // a soft green arc behind the logo
    p.setPen(Qt::NoPen);
    // The halo's alpha falls from 46 at the centre to 0 at radius 110.
    QRadialGradient halo(QPointF(64, 50), 110);
    halo.setColorAt(0, QColor(48, 127, 72, 46));
    halo.setColorAt(1, QColor(48, 127, 72, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(64, 50), 110, 110);
    DrawLogoDisc(p, QPointF(70, 48), 42, true);
    p.setPen(QPen(colour::kGold, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(170, 47), QPointF(192, 47));
    p.setPen(colour::kMuted);
    p.setFont(Font(10));
    p.drawText(QRectF(168, 68, 125, 16), Qt::AlignLeft | Qt::AlignVCenter,
               Tr(lang, "Your desktop companion", "Ihr Desktop-Begleiter"));
    p.setPen(QPen(colour::kLine, 1));
    p.drawLine(QPointF(18, 112.5), QPointF(281, 112.5));

    // what it offers, four small badges
    struct Feature {
        const char *en, *de;
    } features[] = {
        {"Horoscope", "Horoskop"}, {"Notes", "Notizen"}, {"Birthdays", "Geburtstage"}, {"Puzzle", "Puzzle"}};
    for (int i = 0; i < 4; ++i) {
        // The four badges are centred at x 42, 114, 186 and 258. Each label box is 72 wide and
        // centred under its badge, so neighbouring labels touch but never overlap.
        QPointF c(42 + i * 72, 212);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 127, 72, 30));
        p.drawEllipse(c, 21, 21);
        p.setBrush(colour::kGreen);
        p.drawEllipse(c, 17, 17);
        // The index picks the icon, in the same order as the features table.
        switch (i) {
            case 0: DrawStar(p, c, 10, 4.2, QColor(246, 226, 160)); break;
            case 1: {
                p.setBrush(QColor(250, 250, 250));
                p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 9, 14, 18), 2, 2);
                p.setPen(QPen(colour::kGreen, 1));
                for (int k = 0; k < 3; ++k)
                    p.drawLine(QPointF(c.x() - 4, c.y() - 4 + k * 4), QPointF(c.x() + 4, c.y() - 4 + k * 4));
                break;
            }
            case 2: DrawCake(p, QRectF(c.x() - 12, c.y() - 13, 24, 25), false); break;
            case 3:
                DrawPuzzlePiece(p, QRectF(c.x() - 9, c.y() - 9, 18, 18), QColor(246, 226, 160), colour::kGold);
                break;
        }
        FitText(p, QRectF(c.x() - 36, c.y() + 22, 72, 16), Qt::AlignCenter, Tr(lang, features[i].en, features[i].de),
                Font(10, true, true), colour::kInk);
    }
    // foot wave
    QPainterPath wave;
    wave.moveTo(0, 316);
    // The wave's top edge; the area below it is closed down to the bottom corners.
    wave.cubicTo(90, 292, 190, 334, w, 306);
    wave.lineTo(w, h);
    wave.lineTo(0, h);
    wave.closeSubpath();
    QLinearGradient g(0, 300, 0, h);
    g.setColorAt(0, colour::kGreen);
    g.setColorAt(1, colour::kDeepGreen);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(wave);
    QPainterPath thread;
    thread.moveTo(0, 309);
    // The same curve moved 7 px up (316 → 309, 292 → 285, …), so the gold thread runs just above
    // the wave's edge.
    thread.cubicTo(90, 285, 190, 327, w, 299);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour::kGold, 1.4));
    p.drawPath(thread);
    p.setPen(QColor(236, 246, 238));
    p.setFont(Font(9));
    p.drawText(QRectF(0, 322, w, 20), Qt::AlignCenter, QStringLiteral("© Nerovia · Lumo"));
    return img;
}

// ---- puzzle window ------------------------------------------------------------------

QImage PaintPuzzleWindow() {
    const int w = 795, h = 507;
    QImage img = NewImage(w, h, colour::kGreen);
    QPainter p(&img);
    Smooth(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(62, 142, 86));
    g.setColorAt(1, QColor(0, 96, 37));
    p.fillRect(LogicalRect(img), g);
    p.setPen(Qt::NoPen);
    // A faint white glow spreading from near the top-right corner over the green gradient.
    QRadialGradient light(QPointF(720, 0), 420);
    light.setColorAt(0, QColor(255, 255, 255, 40));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(light);
    p.drawRect(LogicalRect(img));
    p.setPen(QPen(QColor(182, 150, 62, 50), 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath thread;
    thread.moveTo(-10, 470);
    thread.cubicTo(260, 380, 520, 540, 810, 430);
    p.drawPath(thread);
    // the tray the tiles lie in
    QRectF tray(8, 8, 652, 492);
    SoftShadow(p, tray, 8, 5, 60);
    p.setPen(QPen(colour::kGold, 1));
    p.setBrush(QColor(0, 64, 24));
    p.drawRoundedRect(tray.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 44, 16));
    p.drawRect(QRectF(13, 13, 642, 482));
    // the panel's card
    QRectF panel(662, 21, 124, 478);
    SoftShadow(p, panel, 10, 5, 60);
    p.setPen(QPen(QColor(226, 234, 228), 1));
    p.setBrush(colour::kLight);
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    DrawSun(p, QPointF(672, 11), 3.4, QColor(236, 204, 110));
    p.setPen(QColor(255, 255, 255));
    p.setFont(Font(11, true));
    p.drawText(QRectF(682, 1, 92, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumo Puzzle"));
    return img;
}

// ---- built-in puzzle pictures -----------------------------------------------------

namespace {

// A trunk rising half the size above base, topped by three overlapping crown ellipses. The crowns
// share one gradient lit from the upper left.
void Tree(QPainter& p, QPointF base, double size, const QColor& leaf) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 70, 44));
    p.drawRect(QRectF(base.x() - size * 0.07, base.y() - size * 0.5, size * 0.14, size * 0.5));
    QRadialGradient g(base + QPointF(-size * 0.15, -size * 0.95), size * 0.7);
    g.setColorAt(0, leaf.lighter(135));
    g.setColorAt(1, leaf.darker(115));
    p.setBrush(g);
    p.drawEllipse(base + QPointF(0, -size * 0.8), size * 0.38, size * 0.45);
    p.drawEllipse(base + QPointF(-size * 0.2, -size * 0.6), size * 0.26, size * 0.26);
    p.drawEllipse(base + QPointF(size * 0.2, -size * 0.62), size * 0.26, size * 0.26);
}

// Four overlapping white ellipses scaled by s; the caller sets their alpha.
void Cloud(QPainter& p, QPointF c, double s, int alpha) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawEllipse(c, s, s * 0.55);
    p.drawEllipse(c + QPointF(-s * 0.7, s * 0.12), s * 0.6, s * 0.4);
    p.drawEllipse(c + QPointF(s * 0.75, s * 0.15), s * 0.55, s * 0.35);
    p.drawEllipse(c + QPointF(-s * 0.1, -s * 0.3), s * 0.55, s * 0.45);
}

// Fixed coordinates for the meadow's 640 × 480 frame. Six glints are staggered down by k % 3, at y
// 316, 323 and 330.
void Lake(QPainter& p) {
    QLinearGradient water(0, 300, 0, 350);
    water.setColorAt(0, QColor(150, 200, 226));
    water.setColorAt(1, QColor(96, 160, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(water);
    p.drawEllipse(QRectF(80, 306, 250, 44));
    p.setPen(QPen(QColor(255, 255, 255, 140), 1.5));
    for (int k = 0; k < 6; ++k)
        p.drawLine(QPointF(120 + k * 30, 316 + (k % 3) * 7), QPointF(140 + k * 30, 316 + (k % 3) * 7));
    // The pen is left off, so the following hill fill draws no outline.
    p.setPen(Qt::NoPen);
}

// A closed area from the bottom edge up to a ridge sampled every 4 px. The ridge adds a second,
// faster sine at 0.35 of the amplitude, so it stays within baseY ± 1.35 amp; amp 14 gives ±18.9.
QPainterPath Hill(double baseY, double amp, double phase, double freq, int w, int h) {
    QPainterPath path;
    path.moveTo(0, h);
    for (int x = 0; x <= w; x += 4) {
        double y = baseY + amp * qSin(x * freq + phase) + amp * 0.35 * qSin(x * freq * 2.7 + phase * 1.7);
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

}  // namespace

QImage PaintPuzzlePictureMeadow() {
    const int w = 640, h = 480;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    Smooth(p);
    // Fixed seed: the order of u(rng) calls decides which value lands where. Adding a draw earlier
    // shifts every later random value.
    std::mt19937 rng(167);
    std::uniform_real_distribution<double> u(0, 1);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(86, 156, 214));
    sky.setColorAt(0.7, QColor(178, 216, 236));
    sky.setColorAt(1, QColor(246, 232, 196));
    // The image is filled completely first, because a freshly constructed QImage holds no defined
    // pixel values.
    p.fillRect(img.rect(), sky);
    // sun
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(470, 110), 140);
    glow.setColorAt(0, QColor(255, 240, 190, 220));
    glow.setColorAt(1, QColor(255, 240, 190, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(470, 110), 140, 140);
    p.setBrush(QColor(255, 226, 120));
    p.drawEllipse(QPointF(470, 110), 34, 34);
    Cloud(p, QPointF(120, 70), 46, 230);
    Cloud(p, QPointF(300, 120), 32, 200);
    Cloud(p, QPointF(580, 56), 38, 215);
    Cloud(p, QPointF(400, 190), 24, 170);
    // birds
    p.setPen(QPen(QColor(50, 60, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (auto [x, y, s] : {std::tuple{220.0, 60.0, 8.0}, {238.0, 72.0, 6.0}, {205.0, 80.0, 5.0}}) {
        QPainterPath bird;
        bird.moveTo(x - s, y);
        bird.quadTo(x - s / 2, y - s / 2, x, y);
        bird.quadTo(x + s / 2, y - s / 2, x + s, y);
        p.drawPath(bird);
    }
    // mountains far away
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(136, 170, 190));
    QPolygonF mountains;
    // The far mountain polygon is closed along y 300, beneath where the hills begin.
    mountains << QPointF(0, 250) << QPointF(80, 190) << QPointF(150, 230) << QPointF(250, 160) << QPointF(330, 225)
              << QPointF(420, 180) << QPointF(520, 235) << QPointF(600, 200) << QPointF(640, 220) << QPointF(640, 300)
              << QPointF(0, 300);
    p.drawPolygon(mountains);
    p.setBrush(QColor(245, 248, 250));
    QPolygonF snow;
    // The snow cap sits on the peak at (250, 160).
    snow << QPointF(250, 160) << QPointF(232, 176) << QPointF(244, 174) << QPointF(252, 182) << QPointF(262, 172)
         << QPointF(270, 175);
    p.drawPolygon(snow);
    // hills, back to front; the lake lies between the second and third
    const QColor hills[] = {QColor(120, 176, 112), QColor(78, 150, 88), colour::kGreen, QColor(20, 112, 52)};
    const double base[] = {250, 285, 330, 390};
    for (int i = 0; i < 4; ++i) {
        // The lake spans y 306–350, and the third hill (base 330) is drawn after it, covering the
        // lake's lower part.
        if (i == 2) Lake(p);
        p.setBrush(hills[i]);
        // Amplitudes run 14, 18, 22, 26 and frequencies 0.008–0.017, from back to front. Each hill
        // gets a random phase of 0–6 radians.
        p.drawPath(Hill(base[i], 14 + i * 4, u(rng) * 6, 0.008 + i * 0.003, w, h));
        // rows of trees on the middle hills
        if (i == 1 || i == 2) {
            for (int k = 0; k < 9; ++k) {
                double x = 20 + k * 70 + u(rng) * 40;
                // Trees stand 14–24 px below the hill's base line. They are 34–42 tall on the
                // second hill and 42–50 on the third.
                double y = base[i] + 14 + u(rng) * 10;
                Tree(p, QPointF(x, y), 26 + i * 8 + u(rng) * 8, i == 1 ? QColor(56, 128, 70) : QColor(34, 104, 54));
            }
        }
    }
    // a house with a red roof
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 238, 220));
    p.drawRect(QRectF(430, 300, 64, 44));
    p.setBrush(QColor(186, 64, 48));
    QPolygonF roof;
    roof << QPointF(422, 302) << QPointF(462, 270) << QPointF(502, 302);
    p.drawPolygon(roof);
    p.setBrush(QColor(120, 84, 56));
    p.drawRect(QRectF(454, 318, 14, 26));
    p.setBrush(QColor(120, 180, 220));
    p.drawRect(QRectF(436, 310, 12, 12));
    p.drawRect(QRectF(476, 310, 12, 12));
    // flowers in the foreground
    const QColor petals[] = {QColor(250, 250, 250), QColor(246, 206, 84), QColor(226, 96, 120), QColor(160, 120, 220),
                             colour::kGold};
    for (int k = 0; k < 140; ++k) {
        double x = u(rng) * w, y = 400 + u(rng) * 78;
        // Flower size grows with depth. At y 400, r is 2.5–3.2; at y 478, it is 2.5–5.93.
        double r = 2.5 + u(rng) * 3.5 * (y - 380) / 100;
        p.setPen(QPen(QColor(30, 100, 40), 1.2));
        p.drawLine(QPointF(x, y), QPointF(x, y + r * 2.2));
        p.setPen(Qt::NoPen);
        p.setBrush(petals[k % 5]);
        for (int a = 0; a < 5; ++a) {
            double ang = a * 2 * M_PI / 5;
            // Five petals at 72° steps around the centre, with the yellow heart drawn over them.
            p.drawEllipse(QPointF(x + r * 0.8 * qCos(ang), y + r * 0.8 * qSin(ang)), r * 0.55, r * 0.55);
        }
        p.setBrush(QColor(250, 214, 90));
        p.drawEllipse(QPointF(x, y), r * 0.4, r * 0.4);
    }
    // The alpha channel is dropped; every pixel was painted opaque.
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage PaintPuzzlePictureBalloons() {
    const int w = 640, h = 480;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    Smooth(p);
    std::mt19937 rng(176);
    std::uniform_real_distribution<double> u(0, 1);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(62, 84, 150));
    sky.setColorAt(0.45, QColor(232, 148, 120));
    sky.setColorAt(0.75, QColor(252, 214, 150));
    sky.setColorAt(1, QColor(252, 236, 196));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    // Forty faint stars in the top 110 rows, with alpha between 80 and 200.
    for (int k = 0; k < 40; ++k) {
        p.setBrush(QColor(255, 255, 255, 80 + int(u(rng) * 120)));
        p.drawEllipse(QPointF(u(rng) * w, u(rng) * 110), 1.1, 1.1);
    }
    QRadialGradient sun(QPointF(150, 330), 160);
    sun.setColorAt(0, QColor(255, 236, 180, 230));
    sun.setColorAt(1, QColor(255, 236, 180, 0));
    p.setBrush(sun);
    p.drawEllipse(QPointF(150, 330), 160, 160);
    p.setBrush(QColor(255, 214, 120));
    p.drawEllipse(QPointF(150, 340), 40, 40);
    Cloud(p, QPointF(460, 230), 50, 110);
    Cloud(p, QPointF(90, 200), 34, 90);
    // valley: layered ridges and a patchwork of fields
    const QColor ridges[] = {QColor(150, 110, 130), QColor(112, 96, 118), QColor(70, 108, 90)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(ridges[i]);
        // The ridges' bases are 330, 360 and 390, their amplitudes 18, 15 and 12, and their
        // frequencies 0.012, 0.010 and 0.008.
        p.drawPath(Hill(330 + i * 30, 18 - i * 3, i * 1.3, 0.012 - i * 0.002, w, h));
    }
    const QColor fields[] = {colour::kGreen,      QColor(120, 170, 80), QColor(200, 180, 90),
                             QColor(90, 140, 70), colour::kDeepGreen,   QColor(230, 206, 120)};
    // Four 22 px rows run from y 400 to 488, past the image's bottom. Each row starts at x −20 and
    // adds fields 60–150 wide until it passes w. The skew grows per row (6, 12, 18, 24), so the
    // fields slant. k starts at row, so each row's colour sequence begins one step later.
    for (int row = 0; row < 4; ++row) {
        double y0 = 400 + row * 22, y1 = y0 + 22;
        double x = -20;
        int k = row;
        while (x < w) {
            double wd = 60 + u(rng) * 90;
            double skew = (row + 1) * 6;
            QPolygonF field;
            field << QPointF(x, y0) << QPointF(x + wd, y0) << QPointF(x + wd + skew, y1) << QPointF(x + skew, y1);
            p.setBrush(fields[k++ % 6]);
            p.drawPolygon(field);
            x += wd;
        }
    }
    p.setPen(QPen(QColor(250, 240, 210, 140), 1.4));
    p.drawLine(QPointF(0, 444), QPointF(w, 436));
    p.setPen(Qt::NoPen);
    // balloons
    struct Balloon {
        double x, y, r;
        QColor a, b;
    } balloons[] = {{430, 120, 52, QColor(220, 70, 60), QColor(250, 220, 90)},
                    {250, 150, 36, colour::kGreen, QColor(250, 250, 250)},
                    {560, 210, 28, QColor(70, 120, 200), QColor(250, 210, 90)},
                    {110, 90, 24, colour::kGold, QColor(120, 40, 90)},
                    {340, 260, 18, QColor(150, 70, 170), QColor(250, 250, 250)},
                    {600, 80, 14, QColor(240, 140, 40), colour::kDeepGreen},
                    {40, 240, 12, QColor(60, 160, 150), QColor(250, 230, 120)}};
    for (const Balloon& b : balloons) {
        // The envelope's frame is 2r wide and 2.2r tall, starting 1.15r above the centre.
        QRectF env(b.x - b.r, b.y - b.r * 1.15, b.r * 2, b.r * 2.2);
        QPainterPath envelope;
        // The path starts at the bottom tip (y + 1.35r) and curves up the left side to y − 0.1r.
        // It then arcs over the top from 180° to 0° and curves down the right side back to the
        // tip.
        envelope.moveTo(b.x, b.y + b.r * 1.35);
        envelope.cubicTo(b.x - b.r * 0.5, b.y + b.r * 1.0, b.x - b.r * 1.05, b.y + b.r * 0.4, b.x - b.r,
                         b.y - b.r * 0.1);
        envelope.arcTo(env.adjusted(0, 0, 0, -b.r * 0.2), 180, -180);
        envelope.cubicTo(b.x + b.r * 1.05, b.y + b.r * 0.4, b.x + b.r * 0.5, b.y + b.r * 1.0, b.x, b.y + b.r * 1.35);
        p.save();
        p.setClipPath(envelope);
        // Eight vertical stripes, each r/4 wide, alternating b.b (even) and b.a (odd). They
        // overshoot the frame so the clip alone forms the edge.
        const int stripes = 8;
        for (int sIdx = 0; sIdx < stripes; ++sIdx) {
            p.setBrush(sIdx % 2 ? b.a : b.b);
            double x0 = b.x - b.r + sIdx * (2 * b.r / stripes);
            p.drawRect(QRectF(x0, env.top() - 4, 2 * b.r / stripes, env.height() + 24));
        }
        // Adds a white highlight at the upper left that fades, then darkens toward the far side,
        // over the stripes.
        QRadialGradient shade(QPointF(b.x - b.r * 0.4, b.y - b.r * 0.5), b.r * 1.8);
        shade.setColorAt(0, QColor(255, 255, 255, 70));
        shade.setColorAt(0.5, QColor(255, 255, 255, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 70));
        p.setBrush(shade);
        p.drawRect(env.adjusted(-4, -4, 4, 30));
        p.restore();
        // ropes and basket
        p.setPen(QPen(QColor(90, 70, 50), qMax(0.8, b.r / 30)));
        // The basket hangs 1.7r below the centre; for the first balloon that is 120 + 88.4 =
        // 208.4.
        double by = b.y + b.r * 1.7;
        p.drawLine(QPointF(b.x - b.r * 0.22, b.y + b.r * 1.25), QPointF(b.x - b.r * 0.15, by));
        p.drawLine(QPointF(b.x + b.r * 0.22, b.y + b.r * 1.25), QPointF(b.x + b.r * 0.15, by));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 104, 60));
        p.drawRoundedRect(QRectF(b.x - b.r * 0.18, by, b.r * 0.36, b.r * 0.28), 1.5, 1.5);
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

}  // namespace resgen
