#include "organiser/ui/NoteEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace organiser {
namespace {
// Small arrows in the note's ink, half transparent, in a margin kept beside the text.
constexpr int kArrowWidth = 7;
constexpr int kArrowHeight = 4;
// The note's turned-up corner reaches into the text area's bottom right: the arrow stays above it.
constexpr int kCurlRoom = 14;
constexpr qreal kDocumentMargin = 1;
}  // namespace

NoteEdit::NoteEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, Qt::black);
        pal.setColor(group, QPalette::Base, Qt::transparent);
    }
    // The palette alone makes it transparent: a style sheet of its own would cost every note
    // window a style object and its caches (some 40 KiB each).
    setPalette(pal);
    document()->setDocumentMargin(kDocumentMargin);
    // The arrows' room: the text wraps before it.
    setViewportMargins(0, 0, kArrowWidth + 1, 0);
    // Scrolling, or text coming and going, may show or hide an arrow.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void NoteEdit::CaretToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // Opened, a note shows where it begins; typing then scrolls to the caret.
    verticalScrollBar()->setValue(0);
}

bool NoteEdit::MoreAbove() const { return verticalScrollBar()->value() > verticalScrollBar()->minimum(); }

bool NoteEdit::MoreBelow() const { return verticalScrollBar()->value() < verticalScrollBar()->maximum(); }

bool NoteEdit::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    // The arrows live in the margin beside the text, which is this widget's own face.
    if (event->type() != QEvent::Paint || (!MoreAbove() && !MoreBelow())) return handled;
    QPainter p(this);
    PaintArrows(p, size(), MoreAbove(), MoreBelow());
    return handled;
}

void NoteEdit::PaintArrows(QPainter& p, const QSize& size, bool above, bool below) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    const double left = size.width() - kArrowWidth - 0.5;
    auto arrow = [&](double tip, double base) {
        const QPointF points[] = {{left, base}, {left + kArrowWidth, base}, {left + kArrowWidth / 2.0, tip}};
        p.drawPolygon(points, 3);
    };
    if (above) arrow(1, 1 + kArrowHeight);
    if (below) arrow(size.height() - 1 - kCurlRoom, size.height() - 1 - kCurlRoom - kArrowHeight);
    p.restore();
}

void NoteEdit::PaintResting(QPainter& p, const QRect& area, const QString& text, const QFont& font) {
    // Laid out as the text area lays it out: its document, margin, font and wrapping width,
    // in the view left of the arrows' room.
    const QRect view(area.topLeft(), QSize(area.width() - (kArrowWidth + 1), area.height()));
    QTextDocument document;
    document.setDocumentMargin(kDocumentMargin);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setTextWidth(view.width());
    p.save();
    p.translate(view.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, view.width(), view.height());
    p.setClipRect(context.clip);
    document.documentLayout()->draw(&p, context);
    p.restore();
    if (document.size().height() > view.height()) {
        p.save();
        p.translate(area.topLeft());
        PaintArrows(p, area.size(), false, true);
        p.restore();
    }
}

}  // namespace organiser
