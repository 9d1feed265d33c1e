/*
 * Picks one of three pictures by a state kept apart from QAbstractButton's own down and checked
 * state. A mouse move over a normal button turns it to hover, leaving turns it back to normal, and
 * a left release sets pressed before the base class reports the click. On dense screens paintEvent
 * draws each picture's 2× variant through the shared DrawPicture. A gold rounded frame marks focus
 * that came by Tab, and any text is drawn centred over the picture.
 */
#include "skin/HoverBitmapButton.h"

#include "skin/SkinBitmap.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

CHoverBitmapButton::CHoverBitmapButton(QWidget* parent) : QAbstractButton(parent) {
    // Tracking delivers moves without a held button, so hover starts as soon as the pointer moves
    // over the button.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

bool CHoverBitmapButton::LoadBitmaps(int normalId, int pressedId, int hoverId, int fourthId) {
    struct Slot {
        int id;
        QImage* target;
        QImage* fine;
    } pictures[] = {{normalId, &normal_, &fineNormal_},
                    {pressedId, &pressed_, &finePressed_},
                    {hoverId, &hover_, &fineHover_},
                    {fourthId, &fourth_, nullptr}};
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        // Each slot's 2× variant is cleared first, so a slot that is skipped or reloaded never
        // keeps one from earlier pictures.
        if (pictures[i].fine) *pictures[i].fine = QImage();
        // Only the first slot, the normal picture, is loaded even when its id is 0; the other
        // slots are left null.
        if (i > 0 && pictures[i].id == 0) {
            *pictures[i].target = QImage();
            continue;
        }
        QImage picture = LoadBitmapResource(pictures[i].id);
        if (picture.isNull()) return false;
        *pictures[i].target = picture;
        QImage fine = LoadBitmapResource(pictures[i].id, 2);
        // A 2× variant is kept only when it is exactly twice the picture's size, e.g. 32×32 for
        // 16×16. The fourth slot never gets one.
        if (pictures[i].fine && fine.size() == 2 * picture.size()) *pictures[i].fine = fine;
    }
    resize(normal_.size());
    return true;
}

bool CHoverBitmapButton::SetBitmaps(const QImage& normal, const QImage& pressed, const QImage& hover,
                                    const QImage& fourth) {
    if (normal.isNull()) return false;
    normal_ = normal;
    pressed_ = pressed;
    hover_ = hover;
    fourth_ = fourth;
    fineNormal_ = finePressed_ = fineHover_ = QImage();
    resize(normal_.size());
    return true;
}

int CHoverBitmapButton::SetState(int state) {
    const int previous = checkState_;
    state_ = state;
    setEnabled(true);
    // Example: SetState(kHover) stores 2 as the check state; kNormal or any unknown value stores
    // 0.
    checkState_ = state == kPressed ? 1 : state == kHover ? 2 : 0;
    return previous;
}

QSize CHoverBitmapButton::sizeHint() const { return normal_.isNull() ? QSize(16, 16) : normal_.size(); }

void CHoverBitmapButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& picture = state_ == kPressed ? pressed_ : state_ == kHover ? hover_ : normal_;
    const QImage& fine = state_ == kPressed ? finePressed_ : state_ == kHover ? fineHover_ : fineNormal_;
    DrawPicture(p, rect(), picture, fine, devicePixelRatioF());
    if (hasFocus() && keyboardFocus_) {
        // The keyboard's mark, in the skin's gold.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(182, 150, 62), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

void CHoverBitmapButton::DrawPicture(QPainter& p, const QRect& place, const QImage& picture, const QImage& fine,
                                     qreal devicePixelRatio) {
    // The fine picture is used only when it is exactly double the picture's size and the screen
    // ratio is above 1. For a 20×20 place and a 16×16 picture, shown is 16×16, drawn from the fine
    // picture's 32×32 top left.
    if (!fine.isNull() && fine.size() == 2 * picture.size() && devicePixelRatio > 1.0) {
        const QSize shown = place.size().boundedTo(picture.size());
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(place.topLeft(), shown), fine, QRectF(QPointF(0, 0), shown * 2));
        p.restore();
    } else if (!picture.isNull()) {
        p.drawImage(place.topLeft(), picture, QRect(QPoint(0, 0), place.size()));
    }
}

void CHoverBitmapButton::mouseMoveEvent(QMouseEvent* event) {
    // Only the first move over a normal button switches it to hover. tracking_ keeps later moves
    // from repainting until leaveEvent clears it.
    if (!tracking_ && state_ == kNormal) {
        tracking_ = true;
        state_ = kHover;
        repaint();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CHoverBitmapButton::focusInEvent(QFocusEvent* event) {
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void CHoverBitmapButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void CHoverBitmapButton::leaveEvent(QEvent* event) {
    state_ = kNormal;
    tracking_ = false;
    repaint();
    QAbstractButton::leaveEvent(event);
}

void CHoverBitmapButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SetState(kPressed);
        repaint();
    }
    QAbstractButton::mouseReleaseEvent(event);  // the click reaches the dialog
}

}  // namespace skin
