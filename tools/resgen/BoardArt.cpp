/*
 * Draws the board from a BoardState as one picture, and also gives the board's outline path and
 * the ticker's alpha mask. PaintBoard paints in a fixed back-to-front order: the body, the logo
 * medallion, the page title, the Minimize and About pills, the page's decoration, the page's own
 * content, the ticker strip, and last the lit arrow if one is asked for. The state's flags change
 * the look of single controls, and a hover or state picture is cut from a page painted with its
 * flag set. Rectangles that other files also use live in board; those used only here sit in the
 * anonymous namespace.
 */
#include "BoardArt.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

namespace resgen {

// Index i holds sign i + 1. PaintWheel centres each glyph disc on its rectangle's centre, so
// moving a spot also moves the drawn glyph. For example, sign 1 at {282, 154, 22, 21} has its
// centre at (293, 164.5), straight above the wheel centre.
const QRect board::kSignSpots[12] = {{282, 154, 22, 21}, {310, 164, 21, 20}, {335, 185, 19, 20}, {341, 213, 22, 18},
                                     {335, 236, 18, 23}, {314, 260, 19, 21}, {282, 274, 22, 19}, {252, 261, 20, 22},
                                     {232, 240, 18, 19}, {224, 212, 20, 20}, {231, 188, 20, 16}, {255, 163, 17, 21}};

namespace {

using namespace board;

// The light card behind each page's content; PaintCard draws its shadow, fill and outline.
const QRectF kCard(132, 98, 338, 238);
// The centre of the zodiac wheel. The shadow, the ring, the gold circles, the dividers and the
// centre disc are all measured from it.
const QPointF kWheel(293.5, 223.5);
const QRectF kHoroscopePanel(146, 132, 300, 168);
const QPointF kDecoCentre(66, 256);

// The rounded body runs from y 38 to 406 and is united with the 158-pixel logo circle at the top
// left, so the circle bulges above the body's top edge. This path clips the painting and, through
// BoardShape, also becomes the window outline, so the two match.
QPainterPath BodyPath() {
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 38, kWidth, 368), 26, 26);
    QPainterPath logo;
    logo.addEllipse(QRectF(0, 0, 158, 158));
    return body.united(logo);
}

// All fills inside the first save/restore are clipped to the shape, so gradients spread over the
// whole canvas land only on the body. The rim is drawn after the restore, with no clip, so the
// outer half of its 2-pixel pen is not cut away.
void PaintBody(QPainter& p) {
    QPainterPath shape = BodyPath();
    p.save();
    p.setClipPath(shape);
    // The gradient runs from the body's top (38) to its bottom (406), so its stops map to the body
    // rather than to the whole canvas.
    QLinearGradient g(0, 38, 0, 406);
    g.setColorAt(0, QColor(62, 142, 86));
    g.setColorAt(0.55, colour::kGreen);
    g.setColorAt(1, QColor(0, 96, 37));
    p.fillRect(QRect(0, 0, kWidth, kHeight), g);
    p.setPen(Qt::NoPen);
    // soft light from the upper right and a warm glow at the lower left
    QRadialGradient light(QPointF(470, 40), 260);
    light.setColorAt(0, QColor(255, 255, 255, 46));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(light);
    p.drawRect(QRect(0, 0, kWidth, kHeight));
    QRadialGradient warm(QPointF(40, 400), 220);
    warm.setColorAt(0, QColor(182, 150, 62, 46));
    warm.setColorAt(1, QColor(182, 150, 62, 0));
    p.setBrush(warm);
    p.drawRect(QRect(0, 0, kWidth, kHeight));
    // two calm waves across the body
    p.setBrush(Qt::NoBrush);
    // A wide, faint white stroke with round caps. Its ends lie at x −20 and 540, outside the
    // 517-pixel canvas, so the caps never show.
    p.setPen(QPen(QColor(255, 255, 255, 16), 26, Qt::SolidLine, Qt::RoundCap));
    QPainterPath wave;
    wave.moveTo(-20, 330);
    wave.cubicTo(120, 260, 260, 420, 540, 300);
    p.drawPath(wave);
    p.setPen(QPen(QColor(182, 150, 62, 40), 1.2));
    QPainterPath thread;
    thread.moveTo(-20, 352);
    thread.cubicTo(130, 290, 270, 430, 540, 318);
    p.drawPath(thread);
    p.restore();
    // rim
    p.save();
    // This is drawn after the clip is restored, so the whole stroke stays visible along the
    // outline.
    p.setPen(QPen(colour::kRim, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void PaintPill(QPainter& p, const QRect& r, bool lit, const QString& text, int icon) {
    QRectF pill = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    if (lit) {
        QLinearGradient g(pill.topLeft(), pill.bottomLeft());
        g.setColorAt(0, QColor(208, 178, 92));
        g.setColorAt(1, colour::kGold);
        p.setBrush(g);
        p.setPen(QPen(QColor(236, 214, 150), 1));
    } else {
        p.setBrush(QColor(255, 255, 255, 30));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    }
    // A corner radius of half the height gives fully round ends.
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    QRectF iconBox(pill.right() - 12.5, pill.center().y() - 4.5, 9, 9);
    if (icon == 0) {
        p.setPen(QPen(QColor(255, 255, 255), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(iconBox.left() + 1, iconBox.bottom() - 1),
                   QPointF(iconBox.right() - 1, iconBox.bottom() - 1));
    } else {
        DrawInfo(p, iconBox, QColor(255, 255, 255));
    }
    FitText(p, QRectF(pill.left() + 6, pill.top(), iconBox.left() - pill.left() - 9, pill.height()), Qt::AlignCenter,
            text, Font(10, true), QColor(255, 255, 255));
    p.restore();
}

// The translucent disc sits one pixel right of and two pixels below the logo disc and is one pixel
// larger, so it shows as a thin dark edge at the lower right.
void PaintLogo(QPainter& p) {
    // a thin shadow ring lifts the medallion from the body
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 12, 60));
    p.drawEllipse(QPointF(80, 81), 77, 77);
    p.restore();
    DrawLogoDisc(p, QPointF(79, 79), 76, true);
}

// The title is drawn twice: first one pixel right and down in translucent dark green as a shadow,
// then in white on top. The subtitle goes through FitText so that a long translation shrinks into
// its 208 pixels. A short gold bar sits above the title.
void PaintTitle(QPainter& p, const QString& title, const QString& subtitle) {
    p.save();
    p.setPen(QColor(0, 50, 18, 90));
    p.setFont(Font(21, true));
    p.drawText(QRectF(173, 45, 212, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRectF(172, 44, 212, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    FitText(p, QRectF(173, 73, 208, 16), Qt::AlignLeft | Qt::AlignVCenter, subtitle, Font(11), QColor(226, 240, 228));
    p.setPen(QPen(colour::kGold, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(174, 41), QPointF(196, 41));
    p.restore();
}

// withDivider adds a hairline at y 300.5, which puts the 1-pixel line on a single pixel row,
// between the content and the row of bottom controls. The Horoscope page passes false.
void PaintCard(QPainter& p, bool withDivider) {
    SoftShadow(p, kCard, 14, 6, 70);
    p.save();
    p.setPen(QPen(QColor(226, 234, 228), 1));
    p.setBrush(colour::kLight);
    p.drawRoundedRect(kCard.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    if (withDivider) {
        p.setPen(QPen(colour::kLine, 1));
        p.drawLine(QPointF(148, 300.5), QPointF(454, 300.5));
    }
    p.restore();
}

// A white halo and a thin ring are drawn at kDecoCentre, left of the card, and then one symbol is
// chosen by page. BirthdayList and BirthdayEdit share the unlit cake.
void PaintDecoration(QPainter& p, Page page) {
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient halo(kDecoCentre, 54);
    halo.setColorAt(0, QColor(255, 255, 255, 46));
    halo.setColorAt(0.8, QColor(255, 255, 255, 22));
    halo.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(halo);
    p.drawEllipse(kDecoCentre, 54, 54);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kDecoCentre, 44, 44);
    const QColor ink(255, 255, 255, 235);
    switch (page) {
        case Page::Home: DrawSun(p, kDecoCentre, 15, QColor(236, 204, 110)); break;
        case Page::SignChoice:
            DrawStar(p, kDecoCentre, 26, 11, QColor(236, 204, 110));
            DrawStar(p, kDecoCentre + QPointF(26, -24), 7, 3, ink);
            DrawStar(p, kDecoCentre + QPointF(-26, 22), 5, 2, ink);
            break;
        case Page::Horoscope:
            DrawMoon(p, kDecoCentre + QPointF(-4, 2), 24, QColor(236, 204, 110), QColor(58, 136, 80));
            DrawStar(p, kDecoCentre + QPointF(18, -16), 8, 3.4, ink);
            DrawStar(p, kDecoCentre + QPointF(22, 16), 5, 2, ink);
            break;
        case Page::Note: DrawNoteStack(p, QRectF(kDecoCentre.x() - 32, kDecoCentre.y() - 34, 64, 68)); break;
        case Page::BirthdayList:
        case Page::BirthdayEdit: DrawCake(p, QRectF(kDecoCentre.x() - 30, kDecoCentre.y() - 34, 60, 64), false); break;
    }
    p.restore();
}

// The strip is widened by half a pixel on each side, so its outline lies just outside kTicker.
// TickerMask uses kTicker inset by one pixel, so the mask's opaque area stays inside this outline.
// The "Tell a friend" text is right-aligned to end at x 476, just left of kSend at 481.
void PaintTicker(QPainter& p, Lang lang, bool sendLit) {
    p.save();
    QRectF strip = QRectF(kTicker).adjusted(-0.5, -0.5, 0.5, 0.5);
    p.setPen(QPen(QColor(182, 150, 62, 170), 1));
    QLinearGradient g(strip.topLeft(), strip.bottomLeft());
    g.setColorAt(0, QColor(0, 66, 24));
    g.setColorAt(1, QColor(0, 84, 32));
    p.setBrush(g);
    p.drawRoundedRect(strip, strip.height() / 2, strip.height() / 2);
    // a small news mark before the strip
    QPointF m(31, 368.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kGold);
    p.drawEllipse(m, 2.2, 2.2);
    p.setPen(QPen(colour::kGold, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree. Both arcs are centred on 0°, so they open to the
    // right of the dot, spanning 100° and 90°.
    p.drawArc(QRectF(m.x() - 6, m.y() - 6, 12, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(m.x() - 10, m.y() - 10, 20, 20), -45 * 16, 90 * 16);
    // send to a friend
    p.setFont(Font(9.5));
    p.setPen(QColor(226, 240, 228));
    p.drawText(QRectF(330, 377, 146, 14), Qt::AlignRight | Qt::AlignVCenter,
               Tr(lang, "Tell a friend", "Weiterempfehlen"));
    QRectF env = QRectF(kSend).adjusted(1, 0.5, -1, -0.5);
    // When lit, the envelope sits on a gold rounded rectangle filling kSend. When not lit, it gets
    // only a faint translucent fill.
    if (sendLit) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::kGold);
        p.drawRoundedRect(QRectF(kSend), 3, 3);
        DrawEnvelope(p, env.adjusted(1, 1, -1, -1), QColor(255, 255, 255), colour::kGold);
    } else {
        DrawEnvelope(p, env.adjusted(1, 1, -1, -1), QColor(255, 255, 255), QColor(255, 255, 255, 40));
    }
    p.restore();
}

// The pill itself is always the unlit green. BackBadge(r) is 15 × 15, placed 2.5 pixels in from
// the button's top-left corner, so it lies inside the 20 × 20 kBackBadge (138 to 158), and a cut
// of kBackBadge catches the whole badge. The word starts 22 pixels in, to the right of the badge.
void PaintBackPill(QPainter& p, const QRect& r, bool lit, const QString& text) {
    QRectF pill = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(pill.topLeft(), pill.bottomLeft());
    g.setColorAt(0, QColor(66, 146, 90));
    g.setColorAt(1, colour::kGreen);
    p.setBrush(g);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The arrow sits in a round badge at the left end, and only the badge lights up: one
    // hover picture (the badge) fits every such button, whatever its word.
    QRectF badge = BackBadge(r);
    if (lit) {
        QLinearGradient b(badge.topLeft(), badge.bottomLeft());
        b.setColorAt(0, QColor(226, 198, 112));
        b.setColorAt(1, colour::kGold);
        p.setBrush(b);
    } else {
        p.setBrush(QColor(255, 255, 255, 36));
    }
    p.drawEllipse(badge);
    // The 6 × 8 arrow box is centred half a pixel left of the badge centre.
    DrawArrowLeft(p, QRectF(badge.center().x() - 3.5, badge.center().y() - 4, 6, 8), QColor(255, 255, 255));
    FitText(p, QRectF(pill.left() + 22, pill.top(), pill.width() - 30, pill.height()), Qt::AlignCenter, text,
            Font(11, true), QColor(255, 255, 255));
    p.restore();
}

// The label is right-aligned to end at `right`. It starts 4 pixels left of kEditLabel and is one
// pixel taller at top and bottom. Its greyed colour is the one the Edit label uses when editGreyed
// is set.
void PaintArrowLabel(QPainter& p, double right, const QString& text, bool greyed) {
    QRectF box(kEditLabel.left() - 4, kEditLabel.top() - 1, right - kEditLabel.left() + 4, kEditLabel.height() + 2);
    FitText(p, box, Qt::AlignRight | Qt::AlignVCenter, text, Font(11, true, true),
            greyed ? QColor(178, 186, 180) : colour::kDeepGreen);
}

// The arrow is drawn in a kArrow-sized box at `at`, inset by 0.3 pixels so antialiasing stays
// inside the 6 × 7 cut.
void PaintArrow(QPainter& p, QPoint at) {
    QRectF r(at.x(), at.y(), kArrow.width(), kArrow.height());
    DrawArrowRight(p, r.adjusted(0.3, 0.3, -0.3, -0.3), colour::kGold);
}

// The four entries are right-aligned at x 335 inside hotspots with different left edges, so each
// entry may use 335 minus its spot's left edge. For Horoscope, spot left 286 gives 49 pixels. The
// shared font first narrows its stretch in steps of 4 while the stretch is above 88. Then the
// pixel size drops by one and the stretch goes back to 100, so the narrowing repeats at the
// smaller size (100, 96, 92, 88).
void PaintHome(QPainter& p, const BoardState& s) {
    PaintCard(p, true);
    p.save();
    p.setPen(colour::kDeepGreen);
    p.setFont(Font(18, true));
    p.drawText(QRectF(152, 108, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, Tr(s.lang, "Hello!", "Hallo!"));
    p.setPen(colour::kMuted);
    p.setFont(Font(11));
    p.drawText(QRectF(152, 132, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               Tr(s.lang, "What would you like to do today?", "Was möchten Sie heute tun?"));
    p.restore();
    struct Row {
        QRect spot;
        const char* en;
        const char* de;
    } rows[] = {{{286, 164, 62, 17}, "Horoscope", "Horoskop"},
                {{189, 189, 159, 15}, "Notes", "Notizen"},
                {{229, 214, 119, 14}, "Birthdays", "Geburtstage"},
                {{256, 238, 92, 15}, "Puzzle", "Puzzle"}};
    // one type size for the whole menu: the largest at which every entry fits its hotspot
    QFont menu = Font(13, true, true);
    auto fitsAll = [&] {
        for (const Row& row : rows)
            if (QFontMetricsF(menu).horizontalAdvance(Tr(s.lang, row.en, row.de)) > 335 - row.spot.left()) return false;
        return true;
    };
    while (!fitsAll()) {
        if (menu.stretch() > 88)
            menu.setStretch(menu.stretch() - 4);
        else
            menu.setPixelSize(menu.pixelSize() - 1), menu.setStretch(100);
    }
    // a small badge per entry, joined to its label by a dotted leader
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        // Each badge is centred at x 163, on the vertical centre of its row's hotspot.
        QPointF c(163, row.spot.top() + row.spot.height() / 2.0);
        // This uses the same font metrics as the drawn text, so the dotted leader stops 6 pixels
        // before the word.
        double labelLeft = 335 - QFontMetricsF(menu).horizontalAdvance(Tr(s.lang, row.en, row.de));
        p.save();
        p.setPen(QPen(colour::kLine, 1.4, Qt::DotLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() + 14, c.y() + 0.5), QPointF(labelLeft - 6, c.y() + 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(colour::kGreen);
        p.drawEllipse(c, 9.5, 9.5);
        p.restore();
        // Icons are chosen by row index, so the order of rows must match these cases.
        switch (i) {
            case 0: DrawStar(p, c, 6, 2.6, QColor(246, 226, 160)); break;
            case 1:
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(250, 250, 250));
                p.drawRoundedRect(QRectF(c.x() - 4, c.y() - 5, 8, 10), 1, 1);
                p.restore();
                break;
            case 2: DrawCake(p, QRectF(c.x() - 7, c.y() - 8, 14, 15), false); break;
            case 3:
                DrawPuzzlePiece(p, QRectF(c.x() - 5.5, c.y() - 5.5, 11, 11), QColor(246, 226, 160), colour::kGold);
                break;
        }
    }
    p.save();
    p.setFont(menu);
    p.setPen(colour::kGreen);
    for (const Row& row : rows)
        p.drawText(QRectF(row.spot.left(), row.spot.top(), 335 - row.spot.left(), row.spot.height()),
                   Qt::AlignRight | Qt::AlignVCenter, Tr(s.lang, row.en, row.de));
    p.restore();
    p.save();
    p.setPen(QPen(QColor(182, 150, 62, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    // A vertical gold rule at x 352.5 separates the menu from the sun on the right.
    p.drawLine(QPointF(352.5, 166), QPointF(352.5, 251));
    p.restore();
    // the glowing sun of the brand, right of the menu
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(412, 210), 58);
    glow.setColorAt(0, QColor(236, 204, 110, 120));
    glow.setColorAt(1, QColor(236, 204, 110, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(412, 210), 58, 58);
    p.restore();
    DrawSun(p, QPointF(412, 210), 17, colour::kGold);
    DrawStar(p, QPointF(380, 166), 5, 2, colour::kGold);
    DrawStar(p, QPointF(448, 252), 4, 1.6, colour::kGold);
    DrawStar(p, QPointF(446, 168), 3, 1.2, colour::kGreen);
    p.save();
    p.setPen(colour::kMuted);
    p.setFont(Font(9.5));
    // The tip sits below the divider at y 300.5 and word-wraps within a box 28 pixels high.
    p.drawText(QRectF(152, 304, 300, 28), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               Tr(s.lang, "Tip: right-click the board for more choices.",
                  "Tipp: Ein Rechtsklick auf das Board zeigt weitere Möglichkeiten."));
    p.restore();
}

// Drawn from back to front: a shadow, the graded ring, two gold circles, the dividers, the glyph
// discs at the hotspot centres, and then the light centre disc with its text.
void PaintWheel(QPainter& p, const BoardState& s) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 12, 40));
    p.drawEllipse(kWheel + QPointF(0, 2), 74, 74);
    QRadialGradient ring(kWheel, 73);
    ring.setColorAt(0.55, colour::kDeepGreen);
    ring.setColorAt(0.8, colour::kGreen);
    ring.setColorAt(1, QColor(36, 116, 62));
    p.setBrush(ring);
    p.drawEllipse(kWheel, 73, 73);
    p.setPen(QPen(QColor(182, 150, 62, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kWheel, 72.5, 72.5);
    p.setPen(QPen(QColor(182, 150, 62, 110), 1));
    p.drawEllipse(kWheel, 59, 59);
    // dividers between the signs
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int i = 0; i < 12; ++i) {
        // Qt's y axis points down, so −90° is straight up. Starting at −75° puts the dividers 15°
        // to either side of each sign. Sign 1's spot centre lies straight above the wheel centre,
        // so it falls between the dividers at −105° and −75°.
        double a = qDegreesToRadians(i * 30.0 - 75.0);
        p.drawLine(kWheel + QPointF(48 * qCos(a), 48 * qSin(a)), kWheel + QPointF(71 * qCos(a), 71 * qSin(a)));
    }
    for (int i = 0; i < 12; ++i) {
        QPointF c = QRectF(kSignSpots[i]).center();
        p.setPen(QPen(colour::kGold, 1));
        p.setBrush(QColor(0, 84, 32));
        p.drawEllipse(c, 10, 10);
        p.setPen(QColor(246, 226, 160));
        p.setFont(Font(13));
        p.drawText(QRectF(c.x() - 10, c.y() - 10, 20, 20), Qt::AlignCenter, SignGlyph(i + 1));
    }
    // the calm centre where the hovered sign is named
    p.setPen(QPen(colour::kGold, 1.5));
    p.setBrush(colour::kLight);
    p.drawEllipse(kWheel, 46, 46);
    QRectF centre(kWheelCentre);
    // Sign 1 to 12 shows the sign's name and dates; 0 shows the two-line prompt. The text boxes
    // stay within kWheelCentre's 31-pixel height: the name runs from top − 1 to top + 17, and the
    // dates from top + 17 to top + 30.
    if (s.wheelSign > 0) {
        p.setPen(colour::kDeepGreen);
        FitText(p, QRectF(centre.left(), centre.top() - 1, centre.width(), 18), Qt::AlignCenter,
                SignName(s.lang, s.wheelSign), Font(13, true), colour::kDeepGreen);
        FitText(p, QRectF(centre.left(), centre.top() + 17, centre.width(), 13), Qt::AlignCenter,
                SignDates(s.lang, s.wheelSign), Font(9, false, true), colour::kMuted);
    } else {
        FitText(p, QRectF(centre.left(), centre.top(), centre.width(), 16), Qt::AlignCenter,
                Tr(s.lang, "Choose", "Wählen Sie"), Font(10.5, true, true), colour::kMuted);
        FitText(p, QRectF(centre.left(), centre.top() + 15, centre.width(), 16), Qt::AlignCenter,
                Tr(s.lang, "your sign", "Ihr Zeichen"), Font(10.5, true, true), colour::kMuted);
    }
    p.restore();
}

// The catalogue cuts the lit back badge from this page's kBack pill.
void PaintSignChoice(QPainter& p, const BoardState& s) {
    PaintCard(p, true);
    PaintWheel(p, s);
    DrawMoon(p, QPointF(424, 136), 13, colour::kGold, colour::kLight);
    DrawStar(p, QPointF(402, 170), 5, 2, colour::kGold);
    DrawStar(p, QPointF(444, 190), 3.5, 1.4, colour::kGreen);
    DrawStar(p, QPointF(170, 140), 4, 1.6, colour::kGold);
    DrawStar(p, QPointF(188, 278), 3, 1.2, colour::kGreen);
    PaintBackPill(p, kBack, s.backLit, Tr(s.lang, "Back", "Zurück"));
}

// The medallion is centred on kSignPicture's centre (383, 166). The glow's radius of 20 exactly
// fills the 40-pixel box, so the cut picture holds the whole medallion.
void PaintSignMedallion(QPainter& p, int sign) {
    QPointF c = QRectF(kSignPicture).center();
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient glow(c, 20);
    glow.setColorAt(0.7, QColor(236, 204, 110, 90));
    glow.setColorAt(1, QColor(236, 204, 110, 0));
    p.setBrush(glow);
    p.drawEllipse(c, 20, 20);
    QLinearGradient ring(c - QPointF(17, 17), c + QPointF(17, 17));
    ring.setColorAt(0, QColor(228, 202, 124));
    ring.setColorAt(1, QColor(150, 120, 46));
    p.setBrush(ring);
    p.drawEllipse(c, 17, 17);
    p.setBrush(QColor(0, 78, 30));
    p.drawEllipse(c, 14.5, 14.5);
    p.setPen(QColor(255, 244, 210));
    p.setFont(Font(19));
    p.drawText(QRectF(c.x() - 15, c.y() - 15, 30, 30), Qt::AlignCenter, SignGlyph(sign));
    p.restore();
}

// This page has no divider and two back pills. The one at kBack ("Menu") follows backLit; the one
// at kSignsBack ("Back") is always drawn unlit.
void PaintHoroscope(QPainter& p, const BoardState& s) {
    PaintCard(p, false);
    p.save();
    p.setPen(QPen(QColor(182, 150, 62, 200), 1));
    QLinearGradient g(kHoroscopePanel.topLeft(), kHoroscopePanel.bottomLeft());
    g.setColorAt(0, QColor(0, 92, 35));
    g.setColorAt(1, colour::kDeepGreen);
    p.setBrush(g);
    p.drawRoundedRect(kHoroscopePanel.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
    // a quiet sky in the corners the texts leave free
    DrawMoon(p, QPointF(176, 156), 11, QColor(236, 204, 110), QColor(0, 93, 35));
    // Each star's inner radius is 0.4 of its outer radius.
    for (auto [x, y, r] :
         {std::tuple{196.0, 146.0, 3.0}, {162.0, 180.0, 2.2}, {425.0, 146.0, 2.6}, {437.0, 176.0, 2.0}})
        DrawStar(p, QPointF(x, y), r, r * 0.4, QColor(255, 255, 255, 200));
    // The medallion is drawn only for signs 1 to 12, so the plain page leaves that spot empty.
    if (s.shownSign > 0) PaintSignMedallion(p, s.shownSign);
    PaintBackPill(p, kBack, s.backLit, Tr(s.lang, "Menu", "Menü"));
    PaintBackPill(p, kSignsBack, false, Tr(s.lang, "Back", "Zurück"));
}

void PaintNote(QPainter& p, const BoardState& s) {
    PaintCard(p, true);
    p.save();
    // The paper spans x 250–372; the "Save note" label passed to PaintArrowLabel ends at the same
    // x 372.
    QRectF paper(250, 186, 122, 96);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 40, 12, 22));
    p.drawRoundedRect(paper.translated(0, 2), 6, 6);
    p.setPen(QPen(colour::kLine, 1));
    p.setBrush(colour::kPaper);
    p.drawRoundedRect(paper.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
    DrawNoteStack(p, QRectF(160, 168, 72, 84));
    DrawPencil(p, QPointF(392, 282), 78, -62);
    PaintBackPill(p, kBack, s.backLit, Tr(s.lang, "Back", "Zurück"));
    PaintArrowLabel(p, 372, Tr(s.lang, "Save note", "Speichern"), false);
}

void PaintBirthdayList(QPainter& p, const BoardState& s) {
    PaintCard(p, true);
    p.save();
    QRectF field(180, 150, 234, 146);
    p.setPen(QPen(colour::kLine, 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
    DrawBalloon(p, QPointF(436, 140), 10, colour::kGold);
    DrawBalloon(p, QPointF(452, 160), 8, colour::kGreen);
    DrawBalloon(p, QPointF(160, 176), 8, colour::kGreen);
    PaintBackPill(p, kBack, s.backLit, Tr(s.lang, "Back", "Zurück"));
    // The trash is gold when hovered, deep green when enabled, and grey otherwise. On hover it
    // also gets a gold-tinted rounded rectangle inside kDeleteHover.
    QColor trash = s.deleteHover ? colour::kGold : (s.deleteEnabled ? colour::kDeepGreen : QColor(190, 198, 192));
    if (s.deleteHover) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(182, 150, 62, 40));
        p.drawRoundedRect(QRectF(kDeleteHover).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.restore();
    }
    // The 15 × 19 trash sits 4 pixels right of and 5 pixels below the corner of the 23 × 29
    // kDeleteHover.
    DrawTrash(p, QRectF(kDeleteHover.left() + 4, kDeleteHover.top() + 5, 15, 19), trash);
    // The label stays inside the area of its greyed picture, clear of the blinking arrow.
    FitText(p, QRectF(kEditLabel), Qt::AlignRight | Qt::AlignVCenter, Tr(s.lang, "Edit", "Bearbeiten"),
            Font(11, true, true), s.editGreyed ? QColor(178, 186, 180) : colour::kDeepGreen);
}

void PaintBirthdayEdit(QPainter& p, const BoardState& s) {
    PaintCard(p, true);
    p.save();
    // The pen and font are set on every call, inside the outer save that is restored further down.
    auto label = [&](const QRectF& r, const QString& text) {
        p.setPen(colour::kMuted);
        p.setFont(Font(10, true));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    label(QRectF(300, 151, 130, 14), Tr(s.lang, "Name and note", "Name und Notiz"));
    // The date row and the reminder row keep clear of the divider above Back; the year
    // field has a label of its own.
    label(QRectF(153, 218, 94, 14), Tr(s.lang, "Date of birth", "Geburtsdatum"));
    label(QRectF(251, 218, 42, 14), Tr(s.lang, "Year", "Jahr"));
    label(QRectF(153, 259, 140, 14), Tr(s.lang, "Remind me", "Erinnern"));
    // The paper behind the name and note field; its 1-pixel outline is inset by half a pixel.
    QRectF paper(298, 190, 122, 92);
    p.setPen(QPen(colour::kLine, 1));
    p.setBrush(colour::kPaper);
    p.drawRoundedRect(paper.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.restore();
    DrawCake(p, QRectF(188, 136, 76, 82), false);
    DrawStar(p, QPointF(176, 150), 4, 1.6, colour::kGold);
    DrawStar(p, QPointF(276, 140), 3, 1.2, colour::kGreen);
    PaintBackPill(p, kBack, s.backLit, Tr(s.lang, "Back", "Zurück"));
    PaintArrowLabel(p, 374, Tr(s.lang, "Save", "Speichern"), false);
}

struct PageTitle {
    const char *en, *de, *subEn, *subDe;
};

// Each Page gets its title and subtitle in both languages. The final return gives empty strings
// for any value the cases do not cover.
PageTitle TitleOf(Page page) {
    switch (page) {
        case Page::Home:
            return {"Welcome", "Willkommen", "Your companion on the desktop", "Ihr Begleiter auf dem Desktop"};
        case Page::SignChoice:
            return {"Horoscope", "Horoskop", "What the stars say today", "Was die Sterne heute sagen"};
        case Page::Horoscope: return {"Your horoscope", "Ihr Horoskop", "Fresh every day", "Jeden Tag neu"};
        case Page::Note:
            return {"New note", "Neue Notiz", "It will stay on your desktop", "Sie bleibt auf Ihrem Desktop"};
        case Page::BirthdayList:
            return {"Birthdays", "Geburtstage", "Never miss a birthday again", "Nie wieder einen Geburtstag vergessen"};
        case Page::BirthdayEdit:
            return {"Birthday", "Geburtstag", "Who, when, and when to remind you", "Wer, wann und wann erinnern"};
    }
    return {"", "", "", ""};
}

}  // namespace

// The window outline comes from the same path that clips the painted body, so both match.
QPainterPath BoardShape() { return BodyPath(); }

// The canvas is first filled with kCutAway, so pixels outside the shape have a set colour. Later
// layers overdraw earlier ones: the ticker follows the page content, and the arrow comes last so
// it lies on top. An x below 0 in litArrow, as in the default (−1, −1), means no arrow.
QImage PaintBoard(const BoardState& s) {
    QImage img = NewImage(kWidth, kHeight, colour::kCutAway);
    QPainter p(&img);
    Smooth(p);
    PaintBody(p);
    PaintLogo(p);
    PageTitle t = TitleOf(s.page);
    PaintTitle(p, Tr(s.lang, t.en, t.de), Tr(s.lang, t.subEn, t.subDe));
    PaintPill(p, kMinimize, s.minimizeLit, Tr(s.lang, "Minimize", "Minimieren"), 0);
    PaintPill(p, kAbout, s.aboutLit, Tr(s.lang, "About", "Info"), 1);
    PaintDecoration(p, s.page);
    switch (s.page) {
        case Page::Home: PaintHome(p, s); break;
        case Page::SignChoice: PaintSignChoice(p, s); break;
        case Page::Horoscope: PaintHoroscope(p, s); break;
        case Page::Note: PaintNote(p, s); break;
        case Page::BirthdayList: PaintBirthdayList(p, s); break;
        case Page::BirthdayEdit: PaintBirthdayEdit(p, s); break;
    }
    PaintTicker(p, s.lang, s.sendLit);
    if (s.litArrow.x() >= 0) PaintArrow(p, s.litArrow);
    return img;
}

// The mask is sized kWidth × kHeight directly, not through Canvas, so it stays at 1×. Antialiasing
// gives the strip's rounded edges intermediate greys between 0 and 255.
QImage TickerMask() {
    QImage mask(kWidth, kHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    QRectF inner = QRectF(kTicker).adjusted(1, 1, -1, -1);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    return mask;
}

}  // namespace resgen
