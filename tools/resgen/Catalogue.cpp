/*
 * Lists every generated resource: its type, id and extension, whether it has a German version, and
 * a function that makes its bytes for a language. Small factories wrap painters into such
 * functions: whole board pages, pictures cut from a page painted in a given state, window regions
 * from outline paths, and JPEG, BMP, PNG and sound encoders. The `picture` flag is worked out from
 * the extension, and entries marked not `sharp` are the ones kept at 1×. ResourceFile turns a
 * resource, a language and a scale into its output path.
 */
#include "Catalogue.h"

#include "BoardArt.h"
#include "Formats.h"
#include "Regions.h"
#include "SmallArt.h"
#include "Sounds.h"
#include "WindowArt.h"

namespace resgen {
namespace {

using Make = std::function<QByteArray(Lang)>;

// The page is captured by value. Each call paints a fresh default state for that page in the given
// language.
Make BoardPage(Page page) {
    return [page](Lang lang) {
        BoardState s;
        s.page = page;
        s.lang = lang;
        return EncodeJpeg(PaintBoard(s));
    };
}

// A hover or state picture is cut from the page drawn in that state, so that it fits
// its place on the page exactly.
Make BoardCut(std::function<void(BoardState&)> set, QRect rect) {
    // set runs after lang is filled in, so it only has to describe the state change. The 1×
    // rectangle is handed to Cut together with the full painted page.
    return [set, rect](Lang lang) {
        BoardState s;
        s.lang = lang;
        set(s);
        return EncodeJpeg(Cut(PaintBoard(s), rect));
    };
}

Make Jpeg(std::function<QImage(Lang)> paint) {
    return [paint](Lang lang) { return EncodeJpeg(paint(lang)); };
}

// The language is ignored. RegionRects turns the outline into rectangles over the given size, and
// EncodeRegion writes them out.
Make Region(std::function<QPainterPath()> shape, QSize size) {
    return [shape, size](Lang) { return EncodeRegion(RegionRects(shape(), size)); };
}

Make Bmp(std::function<QImage(Lang)> paint) {
    return [paint](Lang lang) { return EncodeBmp24(paint(lang)); };
}

Make Png(std::function<QImage()> paint) {
    return [paint](Lang) { return EncodePng(paint()); };
}

Make Wave(Sound sound) {
    return [sound](Lang) { return EncodeWave(Synthesise(sound), kSampleRate); };
}

}  // namespace

std::vector<Resource> Catalogue() {
    using namespace board;
    std::vector<Resource> all;
    // Every extension other than rgn and wav counts as a picture.
    auto add = [&](const char* type, int id, const char* ext, bool localised, Make make) {
        const bool picture = QByteArray(ext) != "rgn" && QByteArray(ext) != "wav";
        all.push_back({QString::fromLatin1(type), id, QString::fromLatin1(ext), localised, std::move(make), picture});
    };

    // board pages and their hover and state pictures
    add("RCDATA", 110, "jpg", true, BoardPage(Page::Home));
    add("RCDATA", 113, "jpg", true, BoardPage(Page::SignChoice));
    add("RCDATA", 162, "jpg", true, BoardPage(Page::Horoscope));
    add("RCDATA", 112, "jpg", true, BoardPage(Page::Note));
    add("RCDATA", 170, "jpg", true, BoardPage(Page::BirthdayList));
    add("RCDATA", 114, "jpg", true, BoardPage(Page::BirthdayEdit));
    // Localised entries are those whose cut contains words. The send envelope (153) has none.
    add("RCDATA", 120, "jpg", true, BoardCut([](BoardState& s) { s.minimizeLit = true; }, kMinimize));
    add("RCDATA", 177, "jpg", true, BoardCut([](BoardState& s) { s.aboutLit = true; }, kAbout));
    add("RCDATA", 153, "jpg", false, BoardCut([](BoardState& s) { s.sendLit = true; }, kSend));
    // Shared by buttons with different words ("Menu", "Back"): the badge carries none.
    add("RCDATA", 146, "jpg", false,
        BoardCut(
            [](BoardState& s) {
                s.page = Page::SignChoice;
                s.backLit = true;
            },
            kBackBadge));
    add("RCDATA", 173, "jpg", false,
        BoardCut(
            [](BoardState& s) {
                s.page = Page::BirthdayList;
                s.deleteEnabled = true;
                s.deleteHover = true;
            },
            kDeleteHover));
    add("RCDATA", 171, "jpg", true,
        BoardCut(
            [](BoardState& s) {
                s.page = Page::BirthdayList;
                s.editGreyed = true;
            },
            kEditLabel));
    // This entry is the delete button enabled but not hovered; 173 above is the hovered state.
    add("RCDATA", 172, "jpg", false,
        BoardCut(
            [](BoardState& s) {
                s.page = Page::BirthdayList;
                s.deleteEnabled = true;
            },
            kDelete));
    add("RCDATA", 161, "jpg", false,
        BoardCut(
            [](BoardState& s) {
                s.page = Page::Note;
                // The arrow's point and the cut rectangle start at the same point, so the cut is
                // exactly the arrow's 6 × 7 box.
                s.litArrow = QPoint(378, 310);
            },
            QRect(QPoint(378, 310), kArrow)));
    // Ids 301–312 hold the named wheel centres, which are localised. Ids 321–332 hold the
    // horoscope medallions, which show only a glyph and are not localised.
    for (int sign = 1; sign <= 12; ++sign) {
        add("RCDATA", 300 + sign, "jpg", true,
            BoardCut(
                [sign](BoardState& s) {
                    s.page = Page::SignChoice;
                    s.wheelSign = sign;
                },
                kWheelCentre));
        add("RCDATA", 320 + sign, "jpg", false,
            BoardCut(
                [sign](BoardState& s) {
                    s.page = Page::Horoscope;
                    s.shownSign = sign;
                },
                kSignPicture));
    }
    // The board's window region, at the board's 1× size.
    add("RCDATA", 115, "rgn", false, Region(BoardShape, QSize(kWidth, kHeight)));
    // The mask is encoded as an 8-bit grey BMP straight from TickerMask.
    add("RCDATA", 163, "bmp", false, [](Lang) { return EncodeGreyBmp8(TickerMask()); });
    all.back().sharp = false;  // a blending mask for the strip, used at 1× only

    // note and birthday windows
    add("RCDATA", 138, "jpg", false, Jpeg([](Lang) { return PaintNote(); }));
    add("RCDATA", 139, "rgn", false, Region(NoteShape, QSize(note::kWidth, note::kHeight)));
    add("RCDATA", 141, "jpg", true, Jpeg([](Lang lang) { return PaintCard({lang, false, 0}); }));
    add("RCDATA", 142, "rgn", false, Region(CardShape, QSize(card::kWidth, card::kHeight)));
    // The kBlink part, cut from the card painted with its second flag set.
    add("RCDATA", 157, "jpg", false, Jpeg([](Lang lang) { return Cut(PaintCard({lang, true, 0}), card::kBlink); }));

    // About box, puzzle window and the built-in puzzle pictures
    add("RCDATA", 135, "jpg", true, Jpeg(PaintAbout));
    add("RCDATA", 166, "jpg", false, Jpeg([](Lang) { return PaintPuzzleWindow(); }));
    // The puzzle pictures are the game's content, cut into tiles at their own size like a
    // downloaded picture: no 2× variant.
    add("RCDATA", 167, "jpg", false, Jpeg([](Lang) { return PaintPuzzlePictureMeadow(); }));
    all.back().sharp = false;
    add("RCDATA", 176, "jpg", false, Jpeg([](Lang) { return PaintPuzzlePictureBalloons(); }));
    all.back().sharp = false;

    // bitmaps
    add("BITMAP", 129, "bmp", false, Bmp([](Lang) { return PaintMenuStrip(); }));
    add("BITMAP", 135, "bmp", false, Bmp([](Lang) { return PaintCloseButton(CloseLook::GoldDisc); }));
    add("BITMAP", 136, "bmp", false, Bmp([](Lang) { return PaintCloseButton(CloseLook::GreenDisc); }));
    // Id 151 uses the same green-disc look as 136.
    add("BITMAP", 151, "bmp", false, Bmp([](Lang) { return PaintCloseButton(CloseLook::GreenDisc); }));
    add("BITMAP", 152, "bmp", false, Bmp([](Lang) { return PaintCloseButton(CloseLook::Quiet); }));
    add("BITMAP", 156, "bmp", true, Bmp([](Lang lang) { return PaintECardButton(lang, false); }));
    add("BITMAP", 158, "bmp", true, Bmp([](Lang lang) { return PaintECardButton(lang, true); }));

    // icons
    add("ICON", 128, "png", false, Png([] { return PaintAppIcon(64); }));
    add("ICON", 142, "png", false, Png([] { return PaintPanelIcon(PanelIcon::Open); }));
    add("ICON", 143, "png", false, Png([] { return PaintPanelIcon(PanelIcon::Save); }));
    add("ICON", 144, "png", false, Png([] { return PaintPanelIcon(PanelIcon::NewPuzzle); }));
    add("ICON", 147, "png", false, Png([] { return PaintPanelIcon(PanelIcon::Rules); }));

    // sounds
    add("WAVE", 135, "wav", false, Wave(Sound::Undo));
    add("WAVE", 136, "wav", false, Wave(Sound::NoGain));
    add("WAVE", 138, "wav", false, Wave(Sound::Gain));
    add("WAVE", 175, "wav", false, Wave(Sound::Celebration));
    return all;
}

QString ResourceFile(const QString& root, const Resource& r, Lang lang, int scale) {
    return QStringLiteral("%1/%2/%3%4%5.%6")
        .arg(root, r.type, QString::number(r.id), scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale),
             lang == Lang::German ? QStringLiteral(".de") : QString(), r.ext);
}

}  // namespace resgen
