/*
 * Converts dialog-unit rectangles to pixels using base units measured from a font or given
 * directly.
 */
#include "platform/ui/DialogUnits.h"

#include <QFontMetrics>

namespace platform {

QSize DialogBaseUnits(const QFont& font) {
    QFontMetrics fm(font);
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounded half of the 52-letter width over 26: 312 pixels give (12 + 1) / 2 = 6.
    int width = (fm.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    return QSize(width, fm.height());
}

QRect MapDialogRect(const QRect& du, const QFont& font) { return MapDialogRect(du, DialogBaseUnits(font)); }

QRect MapDialogRect(const QRect& du, const QSize& base) {
    auto mx = [&](int v) { return (v * base.width() + 2) / 4; };
    auto my = [&](int v) { return (v * base.height() + 4) / 8; };
    // Each value rounds to nearest: with base 6 by 14, 10 units give (60 + 2) / 4 = 15 across and
    // (140 + 4) / 8 = 18 down.
    return QRect(mx(du.x()), my(du.y()), mx(du.width()), my(du.height()));
}

}  // namespace platform
