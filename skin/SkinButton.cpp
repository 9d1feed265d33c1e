/*
 * Paints a QPushButton itself from six colours (background and text for hover, rest and focus),
 * optional 16×16 icons and the palette's light and dark shades. Hover comes from enter and leave,
 * and on flat buttons also from Tab focus. It is cleared by leaving, losing focus, or a change of
 * enabled state or window activation. A flat button shows an edge only when hot or pressed and
 * only with the border option. A raised button always has an edge, plus a black frame when focused
 * or default.
 */
#include "skin/SkinButton.h"

#include "platform/Resources.h"
#include "skin/Edge3d.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace skin {
namespace {

QImage IconImage(int id) {
    platform::ResourceBytes bytes;
    QImage image;
    if (platform::FindResource(platform::ResourceType::ICON, id, bytes))
        image.loadFromData(bytes.data, static_cast<int>(bytes.size));
    // Each icon is forced to 16×16 because paintEvent places icons by that size. A missing icon
    // stays null and is not drawn.
    if (!image.isNull()) image = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

CSkinButton::CSkinButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    const QPalette pal = QApplication::palette();
    hoverBack_ = restBack_ = focusBack_ = pal.color(QPalette::Button);
    hoverText_ = restText_ = focusText_ = pal.color(QPalette::ButtonText);
    setAttribute(Qt::WA_Hover);
}

QImage CSkinButton::GreyCopy(const QImage& image) {
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb c = line[x];
            // Pixels whose colour bits are all zero (black at any alpha) are kept. Others turn
            // grey by the weights 0.299, 0.587 and 0.114, keeping alpha; e.g. pure red 255,0,0
            // gives 76.
            if ((c & 0x00FFFFFFu) == 0) continue;
            const int level = static_cast<int>(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
            line[x] = qRgba(level, level, level, qAlpha(c));
        }
    }
    return grey;
}

void CSkinButton::SetIcon(int hoverIconId, int restIconId) {
    const QImage hover = IconImage(hoverIconId);
    QImage rest;
    if (restIconId == kGreyRestIcon)
        rest = GreyCopy(hover);
    else if (restIconId != kNoRestIcon)
        rest = IconImage(restIconId);
    SetIcons(hover, rest);
}

void CSkinButton::SetIcons(const QImage& hover, const QImage& rest) {
    hoverIcon_ = hover;
    restIcon_ = rest;
    update();
}

void CSkinButton::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

void CSkinButton::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void CSkinButton::SetCheckBox(bool checkBox) {
    setCheckable(checkBox);
    update();
}

void CSkinButton::SetCheck(int state) {
    if (!isCheckable()) return;
    setChecked(state == 1 || state == 2);
    update();
}

void CSkinButton::SetDrawBorder(bool draw) {
    drawBorder_ = draw;
    update();
}

void CSkinButton::SetColours(COLORREF hoverBack, COLORREF hoverText, COLORREF restBack, COLORREF restText,
                             COLORREF focusBack, COLORREF focusText) {
    hoverBack_ = ToQColor(hoverBack);
    hoverText_ = ToQColor(hoverText);
    restBack_ = ToQColor(restBack);
    restText_ = ToQColor(restText);
    focusBack_ = ToQColor(focusBack);
    focusText_ = ToQColor(focusText);
    update();
}

void CSkinButton::SetHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    update();
}

void CSkinButton::enterEvent(QEnterEvent* event) {
    // Only flat, enabled buttons take hover. With activeOnlyHover_ set, they take it only while
    // the application has an active window.
    if (flat_ && isEnabled() && (!activeOnlyHover_ || QApplication::activeWindow())) SetHovered(true);
    QPushButton::enterEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event) {
    SetHovered(false);
    QPushButton::leaveEvent(event);
}

void CSkinButton::focusInEvent(QFocusEvent* event) {
    // A flat button has no focus frame: reached with Tab it shows its hover face instead.
    const Qt::FocusReason r = event->reason();
    if (flat_ && isEnabled() && (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason)) SetHovered(true);
    QPushButton::focusInEvent(event);
}

void CSkinButton::focusOutEvent(QFocusEvent* event) {
    SetHovered(false);
    QPushButton::focusOutEvent(event);
}

void CSkinButton::changeEvent(QEvent* event) {
    // A change of enabled state or window activation drops hover; a later enter or Tab focus sets
    // it again.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange) SetHovered(false);
    QPushButton::changeEvent(event);
}

void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool pressed = isDown() || (isCheckable() && isChecked());
    const bool focused = hasFocus();
    const bool disabled = !isEnabled();
    const QPalette pal = palette();
    QRect r = rect();

    if (!flat_ && (focused || isDefault())) {
        p.setPen(Qt::black);
        // The frame takes the outer pixel row and column, and all later painting moves one pixel
        // inside it.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    const bool hot = (hovered_ && !disabled) || pressed;
    // Transparent: the parent has painted the face already (the button fills nothing).
    if (!transparent_) p.fillRect(r, hot ? hoverBack_ : focused ? focusBack_ : restBack_);

    const QRect& edge = r;
    // When pressed, a flat button with border is sunken (dark over light), a raised one gets a
    // dark edge all round, and a flat one without border gets none. When not pressed, a hot flat
    // button with border is raised, and a raised button is always raised with the shadow shade.
    if (pressed) {
        if (flat_ && drawBorder_)
            Draw3dRect(p, edge, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else if (!flat_)
            Draw3dRect(p, edge, pal.color(QPalette::Dark), pal.color(QPalette::Dark));
    } else if (flat_ && hot && drawBorder_) {
        Draw3dRect(p, edge, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    } else if (!flat_) {
        Draw3dRect(p, edge, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    }

    // The one-pixel push right and down applies only to buttons that are not checkable.
    const QPoint offset = pressed && !isCheckable() ? QPoint(1, 1) : QPoint(0, 0);
    QRect textRect = r;
    // The rest icon shows only when the button is not hot; a null rest icon falls back to the
    // hover icon.
    const QImage& icon = hot || restIcon_.isNull() ? hoverIcon_ : restIcon_;
    if (!icon.isNull()) {
        // With no text the icon is centred, e.g. left + 4 on a 24-pixel-wide face. With text it
        // sits 3 pixels from the left, and the text area starts after it.
        const int x = text().isEmpty() ? r.left() + (r.width() - 16) / 2 : r.left() + 3;
        const QPoint at = QPoint(x, r.top() + (r.height() - 16) / 2) + offset;
        if (disabled)
            p.drawPixmap(at, QIcon(QPixmap::fromImage(icon)).pixmap(16, 16, QIcon::Disabled));
        else
            p.drawImage(at, icon);
        textRect.setLeft(r.left() + 3 + 16);
    }

    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    textRect.translate(offset);
    // Disabled text is embossed: a light copy one pixel down and right, then the dark text drawn
    // over it.
    if (disabled) {
        p.setPen(pal.color(QPalette::Light));
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(pal.color(QPalette::Dark));
    } else {
        p.setPen(hot ? hoverText_ : focused ? focusText_ : restText_);
    }
    p.drawText(textRect, flags, text());

    if (focused && drawFocusRect_) {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

}  // namespace skin
