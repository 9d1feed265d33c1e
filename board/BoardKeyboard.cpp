/*
 * Drives keyboard focus over the board. One event filter is installed on the board and its direct
 * child controls. It catches Tab and Shift+Tab before they do, and it clears the hotspot mark on
 * any mouse press. Stops merges enabled reachable hotspots and tabbable controls into one list
 * sorted by position, and FocusNext steps round that list, wrapping at both ends. The focused
 * hotspot is only a pointer held here. It counts while the board has the focus and its page mask
 * includes the shown page, and Paint draws its ring.
 */
#include "board/BoardKeyboard.h"

#include "board/BoardAccessible.h"
#include "board/BoardView.h"
#include "board/Hotspot.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace board {
namespace {

// The skin's gold, as the brand's rings are drawn.
const QColor kRing{182, 150, 62};

// Reading order: the higher top edge comes first, and equal tops are ordered by left edge. Tops
// must match exactly to count as one row.
bool Before(const QRect& a, const QRect& b) { return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left(); }

class Watcher : public QObject {
public:
    explicit Watcher(std::function<bool(QEvent*)> handle) : handle_(std::move(handle)) {}
    // Returning false lets the event go on to its target; true swallows it.
    bool eventFilter(QObject*, QEvent* event) override { return handle_(event); }

private:
    std::function<bool(QEvent*)> handle_;
};

}  // namespace

BoardKeyboard::BoardKeyboard(QWidget& board, CBoardView& view, std::function<void(const QPoint&)> openMenu)
    : board_(board), view_(view), openMenu_(std::move(openMenu)) {
    watcher_ = std::make_unique<Watcher>([this](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The mouse is in use: the keyboard's mark goes.
            SetFocusedHotspot(nullptr);
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Key presses with Ctrl or Alt pass through untouched, so combinations such as Ctrl+Tab
        // keep their usual meaning.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) return FocusNext(true);
        // Qt reports Shift+Tab as Key_Backtab. A Tab that still carries Shift is also read as
        // backwards.
        if (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) return FocusNext(false);
        return false;
    });
    // The board keeps its focus policy: a mouse user sees the focus go nowhere new.
    WatchControls();
}

BoardKeyboard::~BoardKeyboard() = default;

void BoardKeyboard::WatchControls() {
    // Only direct children that are not top-level windows are watched. Controls made later need
    // another call, which PageShown makes.
    board_.installEventFilter(watcher_.get());
    for (QWidget* w : board_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) w->installEventFilter(watcher_.get());
}

std::vector<BoardKeyboard::Stop> BoardKeyboard::Stops() const {
    std::vector<std::pair<QRect, Stop>> placed;
    for (const CHotspot* h : ReachableHotspots(view_))
        if (!h->IsDisabled()) placed.push_back({h->region, {h, nullptr}});
    for (QWidget* w : board_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        placed.push_back({w->geometry(), {nullptr, w}});
    }
    // stable_sort keeps hotspots ahead of controls at the same top-left corner, and it keeps
    // ReachableHotspots' order among hotspots at equal positions.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return Before(a.first, b.first); });
    std::vector<Stop> stops;
    stops.reserve(placed.size());
    for (const auto& p : placed) stops.push_back(p.second);
    return stops;
}

const CHotspot* BoardKeyboard::FocusedHotspot() const {
    // A pointer from a page no longer shown stays in focused_ but yields null here, as does any
    // hotspot while the board lacks the focus.
    if (!focused_ || !board_.hasFocus()) return nullptr;
    return (focused_->pageMask & view_.CurrentPage()) ? focused_ : nullptr;
}

void BoardKeyboard::SetFocusedHotspot(const CHotspot* hotspot) {
    // The repaint is widened by 3 px on each side: the ring sits 1.5 px out and its widest pen is
    // 3 px, so it reaches 1.5 + 1.5 = 3 px beyond the region. The old region is repainted too, so
    // its ring goes.
    if (focused_) board_.update(focused_->region.adjusted(-3, -3, 3, 3));
    focused_ = hotspot;
    if (focused_) board_.update(focused_->region.adjusted(-3, -3, 3, 3));
}

void BoardKeyboard::FocusStop(const Stop& stop) {
    if (stop.control) {
        // A control takes the focus itself, so the hotspot mark is dropped. A hotspot needs the
        // board to hold the focus for FocusedHotspot to report it.
        SetFocusedHotspot(nullptr);
        stop.control->setFocus(Qt::TabFocusReason);
        return;
    }
    SetFocusedHotspot(stop.hotspot);
    board_.setFocus(Qt::TabFocusReason);
}

bool BoardKeyboard::FocusNext(bool forward) {
    const std::vector<Stop> stops = Stops();
    if (stops.empty()) return false;
    const int count = static_cast<int>(stops.size());
    int current = -1;
    QWidget* focus = board_.focusWidget();
    for (int i = 0; i < count; ++i) {
        // A control stop matches when it has the focus. A hotspot stop matches only when the board
        // (or nothing) has the focus and it is the marked hotspot. With no match, current stays
        // -1.
        const bool here =
            stops[static_cast<size_t>(i)].control
                ? stops[static_cast<size_t>(i)].control == focus
                : (focus == &board_ || !focus) && stops[static_cast<size_t>(i)].hotspot == FocusedHotspot();
        if (here) current = i;
    }
    // Without a current stop, forward starts at the first stop and backward at the last. Otherwise
    // adding count - 1 steps back without going negative: with 5 stops, forward from 4 gives (4 +
    // 1) % 5 = 0, and backward from 0 gives (0 + 4) % 5 = 4.
    const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    FocusStop(stops[static_cast<size_t>(next)]);
    return true;
}

int BoardKeyboard::BackCommand(BoardPage page) {
    switch (page) {
        case PageSignChoice:
        case PageNote:
        case PageBirthdayList: return CmdHomeSaving;
        case PageHoroscope: return CmdSignChoice;
        case PageBirthdayEdit: return CmdBirthdayList;
        default: return 0;
    }
}

bool BoardKeyboard::Key(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
        const CHotspot* h = FocusedHotspot();
        QWidget* focus = board_.focusWidget();
        // The menu opens over the marked hotspot, else over a focused control, else at the board's
        // centre, mapped to screen coordinates for openMenu_.
        QPoint at = h                           ? h->region.center()
                    : focus && focus != &board_ ? focus->geometry().center()
                                                : board_.rect().center();
        openMenu_(board_.mapToGlobal(at));
        return true;
    }
    if (key == Qt::Key_Escape) {
        const int back = BackCommand(view_.CurrentPage());
        // Escape is reported as handled on every page, even where BackCommand gives 0.
        if (back != 0) view_.RunCommand(back);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        const CHotspot* h = FocusedHotspot();
        // With no marked hotspot the key is left to others, such as a focused button. A disabled
        // hotspot swallows the key without running its command.
        if (!h) return false;
        if (!h->IsDisabled()) view_.RunCommand(h->command);
        return true;
    }
    return false;
}

void BoardKeyboard::PageShown() {
    bool lost = false;
    if (focused_) {
        const std::vector<const CHotspot*> reachable = ReachableHotspots(view_);
        lost = std::find(reachable.begin(), reachable.end(), focused_) == reachable.end();
        if (lost) SetFocusedHotspot(nullptr);
    }
    // A lost hotspot moves the focus only if the board held it.
    lost = lost && board_.hasFocus();
    // Once the page has shown its controls.
    QMetaObject::invokeMethod(
        &board_,
        [this, lost] {
            // Controls made since; Tab leaves a text field for the next stop.
            WatchControls();
            // Nothing moves when no hotspot was lost, when a hotspot is marked again, or when a
            // control has since taken the focus.
            if (!lost || focused_ || (board_.focusWidget() && board_.focusWidget() != &board_)) return;
            // The page's own first stop (not one of the buttons every page has).
            const std::vector<Stop> stops = Stops();
            for (const Stop& stop : stops) {
                // A hotspot whose pageMask equals kAllPages appears on every page and is passed
                // over. The first control or page-specific hotspot gets the focus, and the first
                // stop overall gets it only if there is none.
                if (stop.control || stop.hotspot->pageMask != kAllPages) {
                    FocusStop(stop);
                    return;
                }
            }
            if (!stops.empty()) FocusStop(stops.front());
        },
        Qt::QueuedConnection);
}

void BoardKeyboard::Paint(QPainter& p) const {
    const CHotspot* h = FocusedHotspot();
    if (!h) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(h->region).adjusted(-1.5, -1.5, 1.5, 1.5);
    // A partly transparent white 3 px stroke is drawn under a 1.6 px gold one, both on the same
    // rounded rectangle 1.5 px outside the region.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.drawRoundedRect(ring, 4, 4);
    p.setPen(QPen(kRing, 1.6));
    p.drawRoundedRect(ring, 4, 4);
    p.restore();
}

}  // namespace board
