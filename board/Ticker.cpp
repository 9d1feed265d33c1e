#include "board/Ticker.h"

#include "image/SkinBackground.h"
#include "image/SkinBlendBitmap.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace board {

CTicker::CTicker() {
    for (app::CLogFont* f : {&normalFont_, &activeFont_}) {
        f->SetFaceName("MS Sans Serif");
        f->SetHeight(-11);
        f->SetBold(true);
    }
    activeFont_.SetUnderline(1);
}

void CTicker::SetArea(const QRect& area) {
    area_ = area;
    position_ = area.width();
}

void CTicker::Step() { --position_; }

void CTicker::ClearEntries() { entries_.clear(); }

void CTicker::AddEntry(const std::string& headline, const std::string& teaser, const std::string& link,
                       const std::string& time) {
    entries_.push_back(TickerEntry{headline, teaser, link, time});
}

void CTicker::SetMessage(const std::string& text) {
    message_ = text;
    mode_ = Message;
}

void CTicker::Layout(QPainter* p) {
    const int mark = area_.width() / 3 * 2;
    QFontMetrics normal(normalFont_.Font());
    int x = position_;
    for (TickerEntry& e : entries_) {
        QString label = platform::ToQString(Label(e));
        if (e.width < 0) {  // the font never changes: measured once
            e.width = normal.horizontalAdvance(label);
            e.height = normal.height();
        }
        bool active = x < mark && x + e.width >= mark;
        if (active) activeLink_ = e.link;
        e.drawn = QRect(x, 0, std::max(1, area_.width() - x), area_.height());
        if (p) {
            p->setFont(active ? activeFont_.Font() : normalFont_.Font());
            p->drawText(e.drawn, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, label);
        }
        x += e.width;
    }
    // A label that has left the strip on the left comes round again at the end.
    if (!entries_.empty() && entries_.front().width + position_ < 0) {
        position_ += entries_.front().width;
        std::rotate(entries_.begin(), entries_.begin() + 1, entries_.end());
    }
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
    {
        QPainter p(&strip.GetHandle());
        p.setPen(Qt::white);
        p.setFont(normalFont_.Font());
        if (mode_ == Scrolling) {
            Layout(&p);
        } else {
            p.drawText(QRect(0, 0, area_.width(), area_.height()),
                       Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, platform::ToQString(message_));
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
