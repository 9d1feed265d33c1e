/*
 * Draws a QLabel's single line of text in a colour chosen from its hover, pressed and visited
 * state. The link colours are shared by every link in the process, and a click opens the address
 * through CHyperLinkThread. SubclassStatic finishes the setup once, at the first show unless
 * called earlier. Only after that do address changes resize the label and renew its tooltip. A
 * press, or gaining focus, sets pressed_, and it stays set until focus leaves.
 */
#include "skin/HyperLink.h"

#include "platform/TextCodec.h"
#include "skin/HyperLinkThread.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace skin {
namespace {

struct LinkColours {
    COLORREF normal = RGB(0, 0, 238);
    COLORREF active = RGB(238, 0, 0);
    COLORREF visited = RGB(85, 26, 139);
    COLORREF hover = CHyperLink::kSystemHighlight;
};

LinkColours& Colours() {
    // There is a single static set, so SetColours changes every link, including those already
    // shown, at their next paint.
    static LinkColours colours;
    return colours;
}

}  // namespace

CHyperLink::CHyperLink(QWidget* parent, unsigned options) : QLabel(parent), options_(options) {
    // A static's text sits at its top left unless it asks otherwise.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CHyperLink::SubclassStatic() {
    subclassed_ = true;
    // An empty address takes the text, then an empty text takes the address, so whichever one was
    // set beforehand fills both.
    if (url_.empty()) url_ = platform::FromQString(text());
    if (text().isEmpty()) setText(platform::ToQString(url_));
    QFont own = font();
    own.setUnderline((options_ & kUnderline) != 0);
    // The base setFont is called directly: the underline follows kUnderline without SetFont's hide
    // and show.
    QLabel::setFont(own);
    ResizeToFit();
    if (!(options_ & kNoHandCursor)) setCursor(GetLinkCursor());
    setToolTip(platform::ToQString(url_));
}

void CHyperLink::SetColours(COLORREF normal, COLORREF active, COLORREF visited, COLORREF hover) {
    Colours() = LinkColours{normal, active, visited, hover};
}

std::string CHyperLink::SetURL(const std::string& url) {
    std::string previous = url_;
    url_ = url;
    if (subclassed_) {
        const bool shown = isVisible();
        hide();
        ResizeToFit();
        setToolTip(platform::ToQString(url_));
        if (shown) show();
    }
    return previous;
}

void CHyperLink::SetFont(const QFont& font) {
    const bool shown = isVisible();
    hide();
    QFont own = font;
    own.setUnderline((options_ & kUnderline) != 0);
    QLabel::setFont(own);
    ResizeToFit();
    if (shown) show();
}

void CHyperLink::FollowLink(int /*showCommand: the browser decides how it opens*/, const std::string& program) {
    CHyperLinkThread::Start(url_, program);
}

QCursor CHyperLink::GetLinkCursor() { return QCursor(Qt::PointingHandCursor); }

void CHyperLink::SetVisited(bool visited) {
    visited_ = visited;
    update();
}

QColor CHyperLink::CurrentColour() const {
    const LinkColours& c = Colours();
    // Hover wins only with kHoverColour, then pressed unless kNoActiveColour, then visited or
    // normal. So with default options, a visited link that has focus is drawn in the active
    // colour.
    if (hover_ && (options_ & kHoverColour)) {
        if (c.hover == kSystemHighlight) return QApplication::palette().color(QPalette::Highlight);
        return ToQColor(c.hover);
    }
    if (pressed_ && !(options_ & kNoActiveColour)) return ToQColor(c.active);
    return ToQColor(visited_ ? c.visited : c.normal);
}

void CHyperLink::ResizeToFit() {
    // Acts only with kResizeToFit. The label takes the single-line text size plus the frame on
    // each side and keeps its alignment anchor. Example: a centred label at x 10, width 100, whose
    // text needs 60 moves to 10 + (100 − 60) / 2 = 30. A left-aligned one stays at 10, and
    // vertically only centring moves it.
    if (!(options_ & kResizeToFit)) return;
    const QSize textSize = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    const int border = frameWidth();
    const QSize size(textSize.width() + 2 * border, textSize.height() + 2 * border);
    const QRect old = geometry();
    const Qt::Alignment align = alignment();
    int x = old.x();
    if (align & Qt::AlignHCenter)
        x = old.x() + (old.width() - size.width()) / 2;
    else if (align & Qt::AlignRight)
        x = old.x() + old.width() - size.width();
    int y = old.y();
    if (align & Qt::AlignVCenter) y = old.y() + (old.height() - size.height()) / 2;
    setGeometry(x, y, size.width(), size.height());
}

void CHyperLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(CurrentColour());
    p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CHyperLink::showEvent(QShowEvent* event) {
    if (!subclassed_) SubclassStatic();
    QLabel::showEvent(event);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    if (!hover_) {
        hover_ = true;
        update();
        // The grab sends later moves here even when the pointer is outside the label, which is how
        // the move that leaves it is noticed.
        grabMouse();
    } else if (!rect().contains(event->position().toPoint())) {
        StopHover();
    }
}

void CHyperLink::StopHover() {
    if (!hover_) return;
    hover_ = false;
    releaseMouse();
    update();
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (options_ & kTakeFocus) setFocus(Qt::MouseFocusReason);
    // With kOpenOnButtonDown the press opens the link and the release does not, so one click opens
    // it once.
    if (options_ & kOpenOnButtonDown) FollowLink();
    pressed_ = true;
    update();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (pressed_ && !(options_ & kOpenOnButtonDown)) FollowLink();
}

void CHyperLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        FollowLink();
    else
        QLabel::keyPressEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event) {
    pressed_ = true;
    update();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event) {
    pressed_ = false;
    StopHover();
    update();
    QLabel::focusOutEvent(event);
}

}  // namespace skin
