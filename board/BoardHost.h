#pragma once
// What the page controller needs of the board window: its controls, repaints, timers and
// commands.
#include "platform/ui/MessageTarget.h"

#include <QRect>
#include <string>

class QWidget;

namespace board {

class BoardHost {
public:
    virtual ~BoardHost() = default;

    virtual QWidget* Control(int id) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    // Repaint a rectangle without erasing, or the whole board at once.
    virtual void InvalidateRect(const QRect& rect) = 0;
    virtual void RedrawNow() = 0;
    virtual void ReapplyRegion() = 0;
    virtual void Beep() = 0;

    virtual void SetBoardTimer(unsigned id, unsigned elapseMs, platform::MessageTarget::TimerProc proc = nullptr) = 0;
    virtual void KillBoardTimer(unsigned id) = 0;
    // WM_COMMAND sent to the board's own window.
    virtual void SendBoardCommand(unsigned id) = 0;
};

}  // namespace board
