#pragma once
// What the page controller needs of the board window: its controls, repaints, timers,
// commands, and the organiser operations that live with the board.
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

    // Organiser operations; each returns false to keep the current page.
    virtual bool SaveEditedBirthday() = 0;
    virtual void DeleteSelectedBirthday() = 0;
    virtual void FillBirthdayList() = 0;
    virtual void StoreEditedNote() = 0;
    // Fill the birthday editor for list index (1-based); 0 = a new birthday.
    virtual void PrepareBirthdayEditor(int index) = 0;
    virtual int SelectedBirthdayIndex() = 0;  // 1-based, 0 = none
    // The forced horoscope update (command 7).
    virtual void UpdateHoroscopeNow() = 0;
};

}  // namespace board
