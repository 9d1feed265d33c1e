/*
 * Shows one line of counter text on a coloured face. Every setter stores its value and then calls
 * Changed, which resets the accessible name from Text and asks for a repaint. paintEvent fills the
 * face and centres that same Text. Text chooses the number, time or pair form by mode_, so what is
 * drawn and what a screen reader hears always match.
 */
#include "puzzle/ui/CounterStatic.h"

#include <QPainter>
#include <cstdio>

namespace puzzle {

CCounterStatic::CCounterStatic(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Verdana"));
    f.setBold(true);
    f.setPixelSize(13);
    setFont(f);
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromStdString(Text()));
}

void CCounterStatic::SetWidth(int figures) {
    char buf[16];
    // The doubled percent gives a literal one, so 4 figures builds "%04d", and Text then shows 7
    // as "0007".
    std::snprintf(buf, sizeof buf, "%%0%dd", figures);
    format_ = buf;
    Changed();
}

void CCounterStatic::SetNumber(int value) {
    first_ = value;
    Changed();
}

void CCounterStatic::SetTime(std::int64_t seconds) {
    time_ = seconds;
    Changed();
}

void CCounterStatic::SetPair(int first, int second) {
    first_ = first;
    second_ = second;
    Changed();
}

void CCounterStatic::Changed() {
    setAccessibleName(QString::fromStdString(Text()));
    update();
}

void CCounterStatic::SetColours(skin::COLORREF background, skin::COLORREF text) {
    background_ = background;
    text_ = text;
    update();
}

// Each "%" plus letter is replaced. A lone "%" at the very end is copied as it is, and an unknown
// letter stays as "%" plus that letter. For 3725 seconds, H is 3725/3600%24 = 1, M is 3725/60%60 =
// 2 and S is 3725%60 = 5, so "%H:%M:%S" gives "01:02:05".
std::string CCounterStatic::FormatTime(std::int64_t seconds, const std::string& format) {
    std::string out;
    char buf[32];
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        switch (format[++i]) {
            case 'D': std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(seconds / 86400)); break;
            case 'H': std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(seconds / 3600 % 24)); break;
            case 'M': std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(seconds / 60 % 60)); break;
            case 'S': std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(seconds % 60)); break;
            case '%': std::snprintf(buf, sizeof buf, "%%"); break;
            default: std::snprintf(buf, sizeof buf, "%%%c", format[i]); break;
        }
        out += buf;
    }
    return out;
}

std::string CCounterStatic::Text() const {
    char buf[64];
    switch (mode_) {
        // There are no days in this format, so a game of 25 hours shows as 01:00:00.
        case kTime: return FormatTime(time_, "%H:%M:%S");
        case kPair: std::snprintf(buf, sizeof buf, "%02d / %02d", first_, second_); return buf;
        case kNumber:
        default: std::snprintf(buf, sizeof buf, format_.c_str(), first_); return buf;
    }
}

void CCounterStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), skin::ToQColor(background_));
    p.setPen(skin::ToQColor(text_));
    p.drawText(rect(), Qt::AlignCenter, QString::fromStdString(Text()));
}

}  // namespace puzzle
