/*
 * Draws one tile widget from the game's state and turns mouse actions on it into game calls. Every
 * paint and action looks up the tile's entry by id through State(), so a tile whose id the board
 * no longer holds paints a plain fill and does nothing. A left drag moves the widget freely,
 * clamped to the picture area. The release hands the widget's centre to the game's Drop, and the
 * game decides what happens. Refresh puts the widget back on its cell and, when the tile is home
 * in a running game, starts the green effect. Hover frames, keyboard marks, a shown/marked context
 * menu and a coloured True/False tooltip come on top of that.
 */
#include "puzzle/ui/PuzzlePeace.h"

#include "app/Translator.h"
#include "platform/TextCodec.h"
#include "puzzle/PuzzleGame.h"
#include "skin/Edge3d.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace puzzle {
namespace {

// The fill for a tile whose part of the picture is hidden; the picture is not drawn then.
const QColor kHiddenColour(153, 1, 0);
const QColor kGreen(0, 192, 0);
const QColor kDarkGreen(0, 128, 0);

}  // namespace

CPuzzlePeace::CPuzzlePeace(QWidget* board, CPuzzleGame& game, int id) : QWidget(board), game_(game), id_(id) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The widget sits on the tile's cell and is as large as the tile's home rectangle in the
    // picture. Without a state the geometry is left as it is.
    if (const PuzzleTile* t = State()) setGeometry(t->cell.x, t->cell.y, t->home.Width(), t->home.Height());
    // Each tick grows the green rectangle by one pixel on every side. For a 40×30 tile it covers
    // the tile after 21 ticks, about 210 ms.
    effectTimer_.setInterval(10);
    // Once the green covers the whole tile it stays for 750 ms, then the timer below clears
    // effect_ and the picture returns.
    showAgainTimer_.setInterval(750);
    showAgainTimer_.setSingleShot(true);
    connect(&effectTimer_, &QTimer::timeout, this, [this] { EffectStep(); });
    connect(&showAgainTimer_, &QTimer::timeout, this, [this] {
        effect_ = QRect();
        update();
    });
}

const PuzzleTile* CPuzzlePeace::State() const {
    const std::vector<PuzzleTile>& tiles = game_.Tiles();
    // The id is checked against the game's current tile vector, so a stale id gives null instead
    // of reading out of range.
    return id_ >= 0 && id_ < static_cast<int>(tiles.size()) ? &tiles[static_cast<std::size_t>(id_)] : nullptr;
}

bool CPuzzlePeace::InPlace() const {
    const PuzzleTile* t = State();
    return t && t->InPlace();
}

void CPuzzlePeace::Refresh() {
    const PuzzleTile* t = State();
    if (!t) {
        update();
        return;
    }
    // A tile under drag keeps following the pointer. DropHere clears dragging_ before it calls
    // Drop, so a refresh after the drop does move it.
    if (!dragging_) move(t->cell.x, t->cell.y);
    // The effect plays only for a tile that is home while a game runs, so loading or showing a
    // finished board does not flash.
    if (game_.Running() && t->InPlace()) {
        // Shrink to the centre, then grow back in green.
        QRect r = rect();
        while (r.width() > 1) r.adjust(1, 0, -1, 0);
        while (r.height() > 1) r.adjust(0, 1, 0, -1);
        // For a 40×30 tile the loops leave a zero-size rectangle at (20,15), which is not valid.
        // Painting therefore skips the effect until the first step grows it to 2×2.
        effect_ = r;
        // A pending clear from an earlier effect is cancelled, so it cannot cut the new one short.
        showAgainTimer_.stop();
        effectTimer_.start();
    }
    update();
}

void CPuzzlePeace::EffectStep() {
    effect_.adjust(-1, -1, 1, 1);
    // The effect stops only when both sides exceed the tile. The growth is two pixels a tick, so
    // an odd 41-pixel width starting at 1 ends at 43.
    if (effect_.width() > width() && effect_.height() > height()) {
        effectTimer_.stop();
        showAgainTimer_.start();
    }
    update();
}

void CPuzzlePeace::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const PuzzleTile* state = State();
    if (!state) {
        // A board being replaced: this tile goes with it.
        p.fillRect(rect(), QColor(250, 250, 250));
        return;
    }
    const PuzzleTile& t = *state;
    // While either timer runs, the tile is painted black, with the picture if shown, and the green
    // part covers it from the centre out.
    if (effect_.isValid() && (effectTimer_.isActive() || showAgainTimer_.isActive())) {
        p.fillRect(rect(), Qt::black);
        const QImage& picture = game_.Picture().GetHandle();
        if (t.shown && !picture.isNull())
            p.drawImage(QPoint(0, 0), picture, QRect(t.home.left, t.home.top, width(), height()));
        // The growing rectangle ends one pixel past the tile on each side, so it is clipped to the
        // widget.
        p.fillRect(effect_.intersected(rect()), kGreen);
    } else if (t.shown) {
        p.fillRect(rect(), Qt::black);
        const QImage& picture = game_.Picture().GetHandle();
        if (!picture.isNull()) p.drawImage(QPoint(0, 0), picture, QRect(t.home.left, t.home.top, width(), height()));
    } else {
        p.fillRect(rect(), kHiddenColour);
    }
    // The frame is one pixel narrower on the right and bottom, so that a one-pixel outline drawn
    // with drawRect stays inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    if (game_.BordersShown()) {
        p.setPen(QColor(0, 0, 0));
        p.drawRect(frame);
    }
    // A marked tile's green frame takes precedence over the hover frame, and the hover frame is
    // drawn only for tiles not yet in place.
    if (t.marked)
        skin::Draw3dRect(p, frame, kGreen, kDarkGreen);
    else if (hovered_ && !t.InPlace())
        skin::Draw3dRect(p, frame, palette().color(QPalette::Dark), palette().color(QPalette::Light));
    // A picked tile stands raised in the panel's green; the cursor is a white frame with a
    // black line inside it, seen on light and dark pictures alike.
    if (picked_) {
        // There are two raised frames at insets 1 and 2, inside the outer frame, so both the
        // border and the mark stay visible.
        skin::Draw3dRect(p, frame.adjusted(1, 1, -1, -1), kGreen, kDarkGreen);
        skin::Draw3dRect(p, frame.adjusted(2, 2, -2, -2), kGreen, kDarkGreen);
    }
    if (cursor_) {
        // The cursor rings start at inset 3, inside the picked frames, so a tile that is both
        // picked and under the cursor shows both.
        const QRect outer = frame.adjusted(3, 3, -3, -3);
        p.setPen(Qt::white);
        p.drawRect(outer);
        p.drawRect(outer.adjusted(1, 1, -1, -1));
        p.setPen(Qt::black);
        p.drawRect(outer.adjusted(2, 2, -2, -2));
    }
}

void CPuzzlePeace::SetKeyMarks(bool cursor, bool picked) {
    // A repaint happens only when a mark really changed.
    if (cursor == cursor_ && picked == picked_) return;
    cursor_ = cursor;
    picked_ = picked;
    update();
}

void CPuzzlePeace::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only a misplaced tile in a running game can be dragged. grab_ keeps where inside the tile it
    // was taken.
    if (game_.Running() && !InPlace()) {
        dragging_ = true;
        grab_ = event->position().toPoint();
        // The dragged tile is raised so that it passes over its siblings rather than under them.
        raise();
        event->accept();
        return;
    }
    // A tile in place, or no game: the press goes on to the puzzle window, which moves.
    event->ignore();
}

void CPuzzlePeace::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        // Hover is also switched on by moves, for a pointer that entered before the game was
        // running.
        if (!hovered_ && game_.Running()) {
            hovered_ = true;
            update();
        }
        QWidget::mouseMoveEvent(event);
        return;
    }
    // When no button is held any more, the drop happens at the last position. This covers a
    // release that never reached the tile.
    if (!(event->buttons() & Qt::LeftButton)) {
        DropHere();
        return;
    }
    // Held inside the play area.
    QPoint at = mapToParent(event->position().toPoint()) - grab_;
    at.setX(std::clamp(at.x(), kBoardOrigin, kBoardOrigin + kPictureWidth - width()));
    at.setY(std::clamp(at.y(), kBoardOrigin, kBoardOrigin + kPictureHeight - height()));
    move(at);
}

void CPuzzlePeace::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        DropHere();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CPuzzlePeace::DropHere() {
    dragging_ = false;
    const QRect r = geometry();
    // The centre in integers is left plus half the width, rounded down. For example, left 100 and
    // width 41 give 241/2 = 120.
    game_.Drop(id_, {(r.left() + r.left() + r.width()) / 2, (r.top() + r.top() + r.height()) / 2});
}

void CPuzzlePeace::enterEvent(QEnterEvent* event) {
    // A disabled tile gets no hover frame.
    if (game_.Running() && isEnabled()) {
        hovered_ = true;
        update();
    }
    QWidget::enterEvent(event);
}

void CPuzzlePeace::leaveEvent(QEvent* event) {
    // Leaving always clears the hover frame, even when no game runs.
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void CPuzzlePeace::contextMenuEvent(QContextMenuEvent* event) {
    if (!game_.Running()) {
        event->ignore();
        return;
    }
    const PuzzleTile* t = State();
    // No state means no tile to act on, so no menu is shown.
    if (!t) return;
    // The menu answers later, from the event loop: what the tile was is copied, not kept as a
    // reference. It is the tile's child, so it goes with a tile that a new board replaces.
    const bool shown = t->shown, marked = t->marked;
    // The menu is deleted when it closes, so a menu is never left behind for each right click.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* show = menu->addAction(platform::ToQString(app::Tr(shown ? "Do not show" : "Show")));
    QAction* mark = menu->addAction(platform::ToQString(app::Tr(marked ? "Unmarked" : "Marked")));
    // Each action toggles from the flag that was copied when the menu opened.
    connect(show, &QAction::triggered, this, [this, shown] { game_.SetTileShown(id_, !shown); });
    connect(mark, &QAction::triggered, this, [this, marked] { game_.SetTileMarked(id_, !marked); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // The menu took the mouse: no leave came, so the hover frame goes unless the mouse is back.
        hovered_ = game_.Running() && rect().contains(mapFromGlobal(QCursor::pos()));
        update();
    });
    menu->popup(event->globalPos());
}

void CPuzzlePeace::ShowTip(const QPoint& globalPos) {
    // The standard tooltip is hidden so that only the tile's own label shows.
    QToolTip::hideText();
    // The label is made once and parented to the tile. The QPointer becomes null if it goes away.
    if (!tip_) {
        tip_ = new QLabel(this, Qt::ToolTip);
        tip_->setMargin(8);
        tip_->setAutoFillBackground(true);
        tip_->setBackgroundRole(QPalette::ToolTipBase);
        tip_->setForegroundRole(QPalette::ToolTipText);
        tipHide_.setSingleShot(true);
        // The hide timer is connected only when the label is created, so it is never connected
        // twice.
        connect(&tipHide_, &QTimer::timeout, tip_, &QWidget::hide);
    }
    // The label shows green "True" for a tile in place and dark red "False" otherwise.
    const bool right = InPlace();
    QPalette pal = tip_->palette();
    pal.setColor(QPalette::ToolTipBase, right ? kGreen : QColor(128, 0, 0));
    pal.setColor(QPalette::ToolTipText, QColor(255, 255, 192));
    tip_->setPalette(pal);
    tip_->setFont(QToolTip::font());
    tip_->setText(platform::ToQString(app::Tr(right ? "True" : "False")));
    tip_->adjustSize();
    // Below and right of the pointer, as the program's other tooltips, and on the screen.
    QRect place(globalPos + QPoint(2, 16), tip_->size());
    // The label is pushed back onto the screen. For example, a pointer at (1900,1060) and a 60×30
    // label give (1902,1076). With an area ending at 1919,1039 it moves to (1860,1010).
    if (QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveTopLeft(QPoint(std::max(place.left(), area.left()), std::max(place.top(), area.top())));
    }
    tip_->move(place.topLeft());
    tip_->show();
    // The tip hides by itself after ten seconds.
    tipHide_.start(10000);
}

bool CPuzzlePeace::event(QEvent* e) {
    // Leaving, a press or hiding closes the tile's own tooltip, and the event still goes on below.
    switch (e->type()) {
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            if (tip_) tip_->hide();
            break;
        default: break;
    }
    if (e->type() == QEvent::ToolTip) {
        // Returning true keeps QWidget from showing the default tooltip when no game runs.
        if (!game_.Running()) {
            e->ignore();
            return true;
        }
        ShowTip(static_cast<QHelpEvent*>(e)->globalPos());
        return true;
    }
    return QWidget::event(e);
}

}  // namespace puzzle
