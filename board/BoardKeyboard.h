#pragma once
// The board from the keyboard: Tab and Shift+Tab go round the shown page's hotspots and
// controls in reading order, a ring in the skin's gold marks the hotspot that has the
// focus, Enter or Space presses it, Escape goes back where the page has a Back, and the
// Menu key or Shift+F10 opens the board's menu.
#include "board/BoardPage.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QObject;
class QPainter;
class QPoint;
class QWidget;

namespace board {

class CBoardView;
struct CHotspot;

class BoardKeyboard {
public:
    // `openMenu` opens the board's menu at a screen point.
    BoardKeyboard(QWidget& board, CBoardView& view, std::function<void(const QPoint&)> openMenu);
    ~BoardKeyboard();

    // Tab (forward) or Shift+Tab pressed on the board or one of its controls. Only the
    // keys come here: when Qt moves the focus on its own (a focused control hidden, a
    // popup closed) the board's usual focus chain does it, as for a mouse user.
    bool FocusNext(bool forward);
    // A key the board or its focused control did not take; true when handled.
    bool Key(QKeyEvent* event);
    // The ring around the hotspot that has the focus, on top of the page.
    void Paint(QPainter& painter) const;
    // Called after every page change: a hotspot that left with its page hands the focus
    // to the new page's first stop of its own.
    void PageShown();

    // The hotspot that has the focus, or null (a control has it, or nothing on the board).
    const CHotspot* FocusedHotspot() const;
    // The command Escape runs on a page; 0 where the page has no Back.
    static int BackCommand(BoardPage page);

private:
    // One stop of the Tab round: a hotspot or a control.
    struct Stop {
        const CHotspot* hotspot = nullptr;
        QWidget* control = nullptr;
    };
    std::vector<Stop> Stops() const;
    // Sees Tab and Shift+Tab on the board and its controls before they do, and a click.
    void WatchControls();
    void FocusStop(const Stop& stop);
    void SetFocusedHotspot(const CHotspot* hotspot);

    QWidget& board_;
    CBoardView& view_;
    std::function<void(const QPoint&)> openMenu_;
    const CHotspot* focused_ = nullptr;
    std::unique_ptr<QObject> watcher_;
};

}  // namespace board
