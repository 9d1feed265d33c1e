#include "board/Ticker.h"

#include "image/SkinBackground.h"
#include "image/SkinBlendBitmap.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstring>

namespace board {

CTicker::CTicker() {
    for (app::CLogFont* f : {&normalFont_, &activeFont_}) {
        f->SetFaceName("MS Sans Serif");
        f->SetBold(true);
    }
    activeFont_.SetUnderline(1);
}

void CTicker::SetArea(const QRect& area) {
    area_ = area;
    position_ = area.width();
    fontFitted_ = false;
    for (TickerEntry& e : entries_) e.width = -1;  // measured again in the new size
}

void CTicker::FitFont() {
    // Fitted when first measured or drawn: the font database is not needed before the board
    // is on the screen.
    if (fontFitted_) return;
    fontFitted_ = true;
    // 11 pixels where the strip has room for it; smaller where the desktop's stand-in for
    // the face is taller, so that the text never fills the strip to its edges.
    int height = 11;
    for (; height > 7; --height) {
        normalFont_.SetHeight(-height);
        if (QFontMetrics(normalFont_.Font()).height() <= area_.height() - 1) break;
    }
    normalFont_.SetHeight(-height);
    activeFont_.SetHeight(-height);
    // Centred in the strip as a single line of text is.
    const QFontMetricsF metrics(normalFont_.Font());
    textTop_ = (area_.height() - (metrics.ascent() + metrics.descent())) / 2;
    for (TickerEntry& e : entries_) e.width = -1;  // measured again in the new size
}

void CTicker::Step() {
    --position_;
    Wrap();
}

void CTicker::Wrap() {
    // A label that has left the strip on the left comes round again at the end.
    for (std::size_t turns = 0; turns < entries_.size(); ++turns) {
        TickerEntry& front = entries_.front();
        if (front.width < 0) Measure(front);
        if (front.width + position_ >= 0) return;
        position_ += front.width;
        TickerEntry passed = std::move(front);
        entries_.pop_front();
        // Off the strip until it comes round: its shaped text is not kept that long.
        for (TickerPiece& piece : passed.pieces) piece.shaped = QStaticText();
        entries_.push_back(std::move(passed));
    }
}

void CTicker::ClearEntries() { entries_.clear(); }

void CTicker::AddEntry(const std::string& headline, const std::string& teaser, const std::string& link,
                       const std::string& time) {
    entries_.push_back(TickerEntry{headline, teaser, link, time});
}

void CTicker::SetMessage(const std::string& text) {
    message_ = text;
    mode_ = Message;
}

std::string CTicker::Undouble(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
    return out;
}

void CTicker::Measure(TickerEntry& e) {
    // The font never changes: measured once, in runs that end after a blank where they can.
    FitFont();
    QFontMetrics normal(normalFont_.Font());
    const QString label = platform::ToQString(Label(e));
    e.pieces.clear();
    e.width = 0;
    for (qsizetype at = 0; at < label.size();) {
        qsizetype length = std::min<qsizetype>(kPieceLength, label.size() - at);
        if (at + length < label.size()) {
            const qsizetype blank = label.lastIndexOf(' ', at + length - 1);
            if (blank > at + kPieceLength / 2) length = blank + 1 - at;
            if (label[at + length - 1].isHighSurrogate()) --length;  // never split a character
        }
        TickerPiece piece{label.mid(at, length), 0};
        piece.width = normal.horizontalAdvance(piece.text);
        e.width += piece.width;
        e.pieces.push_back(std::move(piece));
        at += length;
    }
    e.height = normal.height();
}

void CTicker::Layout(QPainter* p) {
    const int mark = area_.width() / 3 * 2;
    if (p) FitFont();
    int x = position_;
    for (TickerEntry& e : entries_) {
        if (e.width < 0) Measure(e);
        bool active = x < mark && x + e.width >= mark;
        if (active) activeLink_ = Undouble(e.link);
        e.drawn = QRect(x, 0, std::max(1, area_.width() - x), area_.height());
        if (p && x < area_.width() && x + e.width > 0) {
            p->setFont(active ? activeFont_.Font() : normalFont_.Font());
            // Only the runs inside the strip: a huge headline costs what the strip shows.
            int px = x;
            for (TickerPiece& piece : e.pieces) {
                if (px >= area_.width()) break;
                if (px + piece.width > 0) {
                    if (piece.shaped.text().isEmpty()) {
                        piece.shaped.setText(piece.text);
                        piece.shaped.setTextFormat(Qt::PlainText);  // a feed's "<b>" is text
                        piece.shaped.setPerformanceHint(QStaticText::AggressiveCaching);
                    }
                    p->drawStaticText(QPointF(px, textTop_), piece.shaped);
                    drawnCharacters_ += static_cast<std::size_t>(piece.text.size());
                }
                px += piece.width;
            }
        }
        x += e.width;
        // Labels past the right edge are neither laid out nor drawn: a long feed costs what
        // the strip shows.
        if (x >= area_.width()) break;
    }
    Wrap();
}

void CTicker::Paint(QPainter* painter) {
    if (mode_ == Scrolling && entries_.empty()) return;  // the board's own paint shows the bare strip
    if (!painter) {
        if (mode_ == Scrolling) Layout(nullptr);
        return;
    }
    // One strip bitmap for the life of the ticker: each step copies the skin's rows into it.
    SkinBlendBitmap& strip = strip_;  // kept, so the composite is reused too
    const PLDIBSection* skin = SkinBackground();
    const bool blended = skin && !skin->IsEmpty() && skin->GetBitsPerPixel() == 32 &&
                         QRect(0, 0, skin->GetWidth(), skin->GetHeight()).contains(area_);
    if (strip.IsEmpty() || strip.GetWidth() != area_.width() || strip.GetHeight() != area_.height())
        strip.Create(area_.width(), area_.height(), 32);
    for (int y = 0; y < area_.height(); ++y) {
        if (blended)
            std::memcpy(strip.GetLine32(y), skin->GetLine32(area_.top() + y) + area_.left(),
                        static_cast<size_t>(area_.width()) * sizeof(PLPixel32));
        else
            std::fill_n(strip.GetLine32(y), area_.width(), PLPixel32(0, 0, 0, 0));
    }
    drawnCharacters_ = 0;
    {
        QPainter p(&strip.GetHandle());
        // The strip's ends are round: the text stays inside them.
        QPainterPath inside;
        inside.addRoundedRect(QRectF(0, 0, area_.width(), area_.height()), area_.height() / 2.0, area_.height() / 2.0);
        p.setClipPath(inside);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::white);
        p.setFont(DrawingFont());
        if (mode_ == Scrolling) {
            Layout(&p);
        } else {
            // A long message (an error) keeps its beginning; the end gives way.
            const QString message =
                p.fontMetrics().elidedText(platform::ToQString(message_), Qt::ElideRight, area_.width());
            p.drawText(QRect(0, 0, area_.width(), area_.height()), Qt::AlignCenter | Qt::TextSingleLine, message);
        }
    }
    if (blended) {
        strip.Blend(area_.left(), area_.top());
        strip.Draw(painter, area_.left(), area_.top());
    } else {
        strip.PLDIBSection::Draw(painter, area_.left(), area_.top());
    }
}

}  // namespace board
