/*
 * Renders the generated resources into preview PNGs: each stored picture on its own, and each
 * board page and window composed as the program would show it. Files binds a resources root to a
 * language and resolves paths, preferring a German variant when one exists. Each composer loads a
 * background through Files and paints sample texts, buttons and overlays onto it. For the board,
 * note and card, the result is then cut to that window's stored region over a checkerboard.
 * RenderPreview runs all of this once for English and once for German, with suffixed file names.
 */
#include "Preview.h"

#include "Art.h"
#include "Catalogue.h"
#include "Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cstdio>
#include <vector>

namespace resgen {
namespace {

struct Files {
    QString root;
    Lang lang;

    QString Path(const QString& type, int id, const QString& ext) const {
        QString base = QStringLiteral("%1/%2/%3").arg(root, type, QString::number(id));
        // German falls back to the plain file when no .de variant was written, since only pictures
        // whose text differs get one.
        if (lang == Lang::German && QFile::exists(base + ".de." + ext)) return base + ".de." + ext;
        return base + "." + ext;
    }
    QImage Image(const QString& type, int id, const QString& ext = QStringLiteral("jpg")) const {
        QImage img(Path(type, id, ext));
        // A missing file is only reported; the null image is returned, so the preview goes on
        // without that picture.
        if (img.isNull()) std::fprintf(stderr, "missing %s %d\n", qPrintable(type), id);
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QRegion Region(int id) const {
        QFile f(Path("RCDATA", id, "rgn"));
        std::vector<QRect> rects;
        QRect bounds;
        QRegion region;
        // A missing or malformed region file leaves the region empty.
        if (f.open(QIODevice::ReadOnly) && DecodeRegion(f.readAll(), rects, bounds))
            for (const QRect& r : rects) region += r;
        return region;
    }
};

// Outside the window's region: a checkerboard, as on a desktop that shows through.
QImage CutToRegion(const QImage& face, const QRegion& region) {
    QImage out(face.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // Cells are 8 pixels, and ((x + y) / 8) % 2 alternates per cell: the cell at x = 8, y = 0
    // gives 1 and takes the darker grey.
    for (int y = 0; y < out.height(); y += 8)
        for (int x = 0; x < out.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(214, 218, 224) : QColor(236, 238, 242));
    p.setClipRegion(region);
    p.drawImage(0, 0, face);
    return out;
}

void Save(const QString& folder, const QString& name, const QImage& img, int scale = 1) {
    // Nearest-neighbour scaling keeps each source pixel a hard-edged block, so small pictures stay
    // readable when enlarged.
    QImage out = scale == 1 ? img : img.scaled(img.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.save(folder + "/" + name + ".png");
}

// Text as the board draws it: white over a black copy one pixel down and right.
void ShadowText(QPainter& p, const QRect& r, int flags, const QString& text) {
    p.setPen(Qt::black);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(Qt::white);
    p.drawText(r, flags, text);
}

struct Hotspot {
    // A set of page bits, matched against PageInfo::bit; 127 covers all six pages.
    int mask;
    QRect region;  // right and bottom exclusive in the table: stored as x, y, w, h here
    // Resource id of the hover picture, or 0 when the hotspot has none.
    int picture;
    // Where the hover picture is drawn, which need not be the region's corner.
    QPoint at;
};

const Hotspot kHotspots[] = {
    {127, {389, 52, 108, 15}, 120, {389, 52}},
    {127, {418, 72, 80, 15}, 177, {418, 72}},
    {127, {480, 378, 19, 12}, 153, {481, 378}},
    {94, {138, 306, 111, 20}, 146, {138, 306}},
    {32, {138, 306, 111, 20}, 146, {138, 306}},
    {127, {0, 0, 159, 166}, 0, {}},
    {32, {292, 307, 97, 12}, 161, {380, 310}},
    {16, {263, 303, 23, 29}, 173, {263, 303}},
    {16, {292, 307, 97, 12}, 161, {380, 310}},
    {8, {300, 306, 88, 22}, 161, {378, 310}},
    {106, {0, 114, 146, 32}, 0, {}},
    {1, {286, 164, 62, 17}, 161, {337, 169}},
    {1, {189, 189, 159, 15}, 161, {337, 193}},
    {1, {229, 214, 119, 14}, 161, {337, 218}},
    {1, {256, 238, 92, 15}, 161, {337, 242}},
    {4, {263, 306, 133, 20}, 146, {263, 306}},
    {2, {282, 154, 22, 21}, 301, {256, 208}},
    {2, {310, 164, 21, 20}, 302, {256, 208}},
    {2, {335, 185, 19, 20}, 303, {256, 208}},
    {2, {341, 213, 22, 18}, 304, {256, 208}},
    {2, {335, 236, 18, 23}, 305, {256, 208}},
    {2, {314, 260, 19, 21}, 306, {256, 208}},
    {2, {282, 274, 22, 19}, 307, {256, 208}},
    {2, {252, 261, 20, 22}, 308, {256, 208}},
    {2, {232, 240, 18, 19}, 309, {256, 208}},
    {2, {224, 212, 20, 20}, 310, {256, 208}},
    {2, {231, 188, 20, 16}, 311, {256, 208}},
    {2, {255, 163, 17, 21}, 312, {256, 208}},
};

struct PageInfo {
    const char* name;
    int bit;
    int background;
};
// Each page has its own power-of-two bit, so one mask can name several pages.
const PageInfo kPages[] = {{"home", 1, 110}, {"signchoice", 2, 113},    {"horoscope", 4, 162},
                           {"note", 8, 112}, {"birthdaylist", 16, 170}, {"birthdayedit", 32, 114}};

// Board controls in pixels (dialog units with base units 6 × 14; page placements as given).
struct Control {
    int pages;
    QRect rect;
};
const Control kControls[] = {
    {8, {257, 191, 107, 85}},   {32, {303, 191, 112, 85}}, {32, {300, 168, 122, 25}}, {32, {153, 289, 137, 22}},
    {16, {185, 177, 219, 138}}, {32, {153, 245, 41, 22}},  {32, {195, 245, 45, 22}},  {32, {242, 245, 47, 23}},
};

QFont AppFont(bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size rather than a point size, so the text measures the same on any screen.
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

void PaintTicker(QPainter& p, const Files& files, const QImage& background) {
    // text drawn into a copy of the strip, then laid over through the skin's alpha
    QImage mask(files.Path("RCDATA", 163, "bmp"));
    QRect strip(44, 362, 351, 13);
    QImage text = background.copy(strip);
    {
        QPainter t(&text);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        t.setFont(f);
        t.setPen(Qt::white);
        // The text box starts 30 pixels left of the strip, so the line begins cut off at the left
        // edge.
        t.drawText(QRect(-30, 0, 500, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   files.lang == Lang::German
                       ? QString::fromUtf8("Neu: Sommerrätsel ab heute  +++  Sonnige Aussichten für das Wochenende")
                       : QStringLiteral("New: summer puzzle starts today  +++  Sunny outlook for the weekend"));
    }
    QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            // Without the mask every alpha is 0 and the strip is redrawn as plain background. With
            // a = 128, white text over a black background mixes to (255 × 128) >> 8 = 127.
            int a = grey.isNull() ? 0 : qGray(grey.pixel(strip.x() + x, strip.y() + y));
            QRgb s = text.pixel(x, y), c = background.pixel(strip.x() + x, strip.y() + y);
            auto mix = [&](int sv, int cv) { return (sv * a + cv * (255 - a)) >> 8; };
            p.setPen(QColor(mix(qRed(s), qRed(c)), mix(qGreen(s), qGreen(c)), mix(qBlue(s), qBlue(c))));
            p.drawPoint(strip.x() + x, strip.y() + y);
        }
}

// Adds sample content for the horoscope (bit 4), note (bit 8) and birthday list (bit 16) pages;
// other pages get nothing.
void PaintPageContent(QPainter& p, const Files& files, int bit) {
    const bool german = files.lang == Lang::German;
    p.setFont(AppFont());
    if (bit == 4) {
        p.drawImage(363, 146, files.Image("RCDATA", 321));
        ShadowText(p, QRect(208, 161, 147, 15), Qt::AlignCenter,
                   german ? QStringLiteral("Freitag, 04.08.2006") : QStringLiteral("Friday, 04.08.2006"));
        ShadowText(p, QRect(156, 189, 275, 111), Qt::TextWordWrap,
                   german
                       ? QString::fromUtf8("Heute lohnt sich Geduld: Ein Gespräch, das Sie lange aufgeschoben haben, "
                                           "verläuft besser als gedacht. Gönnen Sie sich am Abend etwas Ruhe.")
                       : QStringLiteral("Patience pays today: a talk you have put off for a while goes better than "
                                        "you expect. Treat yourself to a quiet evening."));
        ShadowText(p, QRect(123, 340, 282, 17), Qt::AlignCenter,
                   german ? QStringLiteral("Kontaktiere Server zum Horoskop-Update...")
                          : QStringLiteral("Horoscope update - contacting server..."));
    } else if (bit == 8) {
        p.setPen(Qt::black);
        p.drawText(QRect(212, 155, 200, 16), Qt::AlignHCenter | Qt::AlignTop,
                   german ? QStringLiteral("Freitag, 04.08.06") : QStringLiteral("Friday, 04.08.06"));
        p.drawText(QRect(261, 195, 99, 77), Qt::TextWordWrap,
                   german ? QStringLiteral("Blumen für Oma kaufen") : QStringLiteral("Buy flowers for Grandma"));
        p.drawImage(378, 310, files.Image("RCDATA", 161));
    } else if (bit == 16) {
        p.drawImage(293, 308, files.Image("RCDATA", 171));
    }
}

QImage Board(const Files& files, const PageInfo& page, bool hovers, bool annotate) {
    QImage face = files.Image("RCDATA", page.background);
    QImage out = face;
    QPainter p(&out);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintPageContent(p, files, page.bit);
    // Gets the untouched face, not out, so the ticker blends against the bare background.
    PaintTicker(p, files, face);
    // Hotspots with picture 0 have nothing to draw, and pictures 302 to 312 are skipped, so on the
    // sign page only picture 301 is laid over.
    if (hovers)
        for (const Hotspot& h : kHotspots)
            if ((h.mask & page.bit) && h.picture != 0 && !(h.picture > 301 && h.picture <= 312))
                p.drawImage(h.at, files.Image("RCDATA", h.picture));
    if (annotate) {
        p.setBrush(Qt::NoBrush);
        for (const Hotspot& h : kHotspots)
            if (h.mask & page.bit) {
                p.setPen(QColor(255, 40, 40, 200));
                // Shrinking by one keeps a 1-pixel outline inside the rectangle instead of one
                // pixel past its right and bottom.
                p.drawRect(h.region.adjusted(0, 0, -1, -1));
            }
        for (const Control& c : kControls)
            if (c.pages & page.bit) {
                p.fillRect(c.rect, QColor(60, 120, 255, 60));
                p.setPen(QColor(60, 120, 255));
                p.drawRect(c.rect.adjusted(0, 0, -1, -1));
            }
        // Yellow outlines mark the status line and the ticker strip.
        p.setPen(QColor(255, 220, 0));
        p.drawRect(QRect(123, 340, 282, 17).adjusted(0, 0, -1, -1));
        p.drawRect(QRect(44, 362, 351, 13).adjusted(0, 0, -1, -1));
    }
    // Painting must end before out is copied into the cut-out image.
    p.end();
    return CutToRegion(out, files.Region(115));
}

QImage NoteWindow(const Files& files) {
    QImage out = files.Image("RCDATA", 138);
    QPainter p(&out);
    p.drawImage(123, 33, files.Image("BITMAP", 152, "bmp"));
    p.setFont(AppFont());
    p.setPen(Qt::black);
    p.drawText(QRect(54, 38, 80, 17), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("04.08.2006"));
    p.drawText(QRect(22, 66, 110, 88), Qt::TextWordWrap, QStringLiteral("Call Anna about the weekend trip"));
    p.end();
    return CutToRegion(out, files.Region(139));
}

QImage CardWindow(const Files& files, bool blink) {
    QImage out = files.Image("RCDATA", 141);
    QPainter p(&out);
    p.drawImage(304, 28, files.Image("BITMAP", 135, "bmp"));
    p.drawImage(162, 222, files.Image("BITMAP", 156, "bmp"));
    p.setFont(AppFont());
    p.setPen(Qt::black);
    p.drawText(
        QRect(172, 29, 122, 14), Qt::AlignLeft | Qt::AlignVCenter,
        files.lang == Lang::German ? QStringLiteral("Dienstag, 12.08.1980") : QStringLiteral("Tuesday, 12.08.1980"));
    p.drawText(QRect(69, 129, 188, 61), Qt::TextWordWrap, QStringLiteral("Loves jazz and lemon cake."));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(14);
    title.setBold(true);
    p.setFont(title);
    QString t = QStringLiteral("Anna Berger (26)");
    QRect tr = p.fontMetrics().boundingRect(t);
    // White is filled behind the title for exactly its measured width and the font's line height.
    p.fillRect(QRect(99, 86, tr.width(), p.fontMetrics().height()), Qt::white);
    p.drawText(QRect(99, 86, 240, p.fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop, t);
    // The blink overlay covers the whole card from the top-left corner.
    if (blink) p.drawImage(0, 0, files.Image("RCDATA", 157));
    p.end();
    return CutToRegion(out, files.Region(142));
}

QImage AboutBox(const Files& files) {
    QImage out = files.Image("RCDATA", 135);
    QPainter p(&out);
    p.drawImage(270, 12, files.Image("BITMAP", 136, "bmp"));
    p.setPen(Qt::black);
    p.setFont(AppFont(true));
    // drawText with a point uses it as the baseline, so adding the ascent puts the text's top at y
    // = 51.
    p.drawText(168, 51 + p.fontMetrics().ascent(), QStringLiteral("Lumo Deskly 1.0"));
    p.setFont(AppFont());
    p.drawText(123, 135 + p.fontMetrics().ascent(),
               files.lang == Lang::German ? QStringLiteral("Entwickelt von:") : QStringLiteral("Developed by:"));
    p.setPen(QColor(182, 150, 62));
    p.drawText(QRect(63, 161, 240, 14), Qt::AlignHCenter, QStringLiteral("www.nerovia.example"));
    p.setPen(Qt::black);
    p.drawText(17, 268 + p.fontMetrics().ascent(), QStringLiteral("Design and code: the Lumo Deskly team"));
    p.drawText(17, 283 + p.fontMetrics().ascent(), QStringLiteral("Made with Qt"));
    return out;
}

QImage PuzzleWindow(const Files& files) {
    QImage out = files.Image("RCDATA", 166);
    QPainter p(&out);
    p.drawImage(14, 14, files.Image("RCDATA", 167));
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // The 640 × 480 picture at 14, 14 is split into a 5 × 5 grid of 128 × 96 cells: vertical lines
    // at x = 142, 270, 398, 526, ending at 494 = 14 + 480.
    for (int x = 1; x < 5; ++x) p.drawLine(14 + x * 128, 14, 14 + x * 128, 494);
    for (int y = 1; y < 5; ++y) p.drawLine(14, 14 + y * 96, 654, 14 + y * 96);
    p.fillRect(QRect(666, 25, 116, 470), QColor(250, 250, 250));
    p.setPen(QColor(180, 180, 180));
    // One pixel less than the filled panel, so the outline stays on its edge.
    p.drawRect(QRect(666, 25, 115, 469));
    return out;
}

QImage SignSheet(const Files& files) {
    // Six cells of 85 × 60 across and four rows down, plus a 10-pixel margin: 520 × 250.
    QImage sheet(6 * 85 + 10, 4 * 60 + 10, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(230, 230, 230));
    QPainter p(&sheet);
    for (int i = 0; i < 12; ++i) {
        p.drawImage(10 + (i % 6) * 85, 10 + (i / 6) * 60, files.Image("RCDATA", 301 + i));
        // The second set of pictures (321 to 332) goes 120 pixels below the first; i = 7 puts 308
        // at 95, 70 and 328 at 95, 190.
        p.drawImage(10 + (i % 6) * 85, 130 + (i / 6) * 60, files.Image("RCDATA", 321 + i));
    }
    return sheet;
}

}  // namespace

bool RenderPreview(const QString& resources, const QString& folder) {
    QDir().mkpath(folder + "/files");
    // every picture as it is stored
    for (const Resource& r : Catalogue()) {
        // Sounds and region data are not pictures and are skipped.
        if (r.ext == "wav" || r.ext == "rgn") continue;
        for (Lang lang : {Lang::English, Lang::German}) {
            QString path = ResourceFile(resources, r, lang);
            // Only files actually written are shown, so a German pass adds an entry only where a
            // .de variant exists.
            if (!QFile::exists(path)) continue;
            QImage img(path);
            // Pictures under 100 pixels wide, such as 16-pixel icons, are enlarged four times: 16
            // becomes 64.
            int scale = img.width() < 100 ? 4 : 1;
            // completeBaseName keeps the .de part, so English and German files of one resource get
            // different names.
            Save(folder + "/files", QFileInfo(path).completeBaseName().prepend(r.type + "_"), img, scale);
        }
    }
    for (Lang lang : {Lang::English, Lang::German}) {
        Files files{resources, lang};
        QString suffix = lang == Lang::German ? QStringLiteral("_de") : QStringLiteral("_en");
        for (const PageInfo& page : kPages) {
            Save(folder, QStringLiteral("board_%1%2").arg(page.name, suffix), Board(files, page, false, false));
            Save(folder, QStringLiteral("board_%1%2_hover").arg(page.name, suffix), Board(files, page, true, false));
            Save(folder, QStringLiteral("board_%1%2_layout").arg(page.name, suffix), Board(files, page, true, true));
        }
        Save(folder, "note" + suffix, NoteWindow(files), 2);
        Save(folder, "card" + suffix, CardWindow(files, false));
        Save(folder, "card_blink" + suffix, CardWindow(files, true));
        Save(folder, "about" + suffix, AboutBox(files));
        Save(folder, "signs" + suffix, SignSheet(files), 2);
        // The puzzle window is rendered only in the English pass, with no language suffix.
        if (lang == Lang::English) Save(folder, "puzzle", PuzzleWindow(files));
    }
    std::printf("preview written to %s\n", qPrintable(folder));
    return true;
}

}  // namespace resgen
