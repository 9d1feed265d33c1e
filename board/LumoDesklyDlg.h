#pragma once
// The board: the program's main window. A captionless, shaped, skinned dialog that shows
// one of six pages, runs the timers behind the feeds, the reminders and the blinking save
// arrow, dispatches the commands of hotspots, menus and the tray, and scrolls the news.
#include "app/BoardHandle.h"
#include "app/Translatable.h"
#include "board/BoardFeeds.h"
#include "board/BoardHost.h"
#include "board/BoardKeyboard.h"
#include "board/BoardToggles.h"
#include "board/BoardView.h"
#include "board/FaceClicks.h"
#include "board/Ticker.h"
#include "organiser/ui/BoardOrganiser.h"
#include "skin/AmigoloDlg.h"

#include <functional>
#include <memory>

namespace skin {
class CHyperLink;
}
namespace mail {
class Mailer;
}
namespace puzzle {
class PictureUpdater;
}

namespace board {

class PageFields;

class CLumoDesklyDlg : public skin::CAmigoloDlg, public app::CTranslatable, public BoardHost {
public:
    static constexpr platform::UINT WM_AMIGOLO_DONE = platform::WM_USER + 100;
    static constexpr platform::UINT WM_TRAY_NOTIFY = platform::WM_APP + 1;
    static constexpr QRect kTickerArea{44, 362, 395 - 44, 375 - 362};

    CLumoDesklyDlg();
    ~CLumoDesklyDlg() override;

    // The page and the toggles, as the menus show them.
    BoardMenuState MenuState() const { return toggles_->MenuState(); }
    // What arrives only from the network, for the tests that drive it: the news strip's
    // headlines and the puzzle pictures' transfer, whose end shows nowhere.
    CTicker& Ticker() { return ticker_; }
    puzzle::PictureUpdater& PuzzlePictures() { return feeds_->PuzzlePictures(); }

    // BoardHost
    QWidget* Control(int id) override;
    void ShowControl(int id, bool show) override;
    void InvalidateRect(const QRect& rect) override;
    void RedrawNow() override;
    void ReapplyRegion() override;
    void Beep() override;
    void SetBoardTimer(unsigned id, unsigned elapseMs, platform::MessageTarget::TimerProc proc) override;
    void KillBoardTimer(unsigned id) override;
    void SendBoardCommand(unsigned id) override;
    // The Note page's text is kept this long after typing stops, as a note window's is.
    static constexpr platform::UINT_PTR TIMER_NOTE_DRAFT = 25;
    static constexpr platform::UINT kNoteDraftDelayMs = 2000;

protected:
    // Whether the feeds' news may still reach the board; asked from download threads.
    virtual bool BoardExists() const { return app::g_hBoardWnd.load() != platform::kNoWindow; }

    bool OnInitDialog() override;
    void OnDestroy() override;
    bool OnCommand(platform::UINT id, const platform::CommandPayload& payload) override;
    void OnTimer(platform::UINT_PTR id) override;
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The board's own face: no hotspot of the page and no control under the point.
    bool IsFace(const QPoint& clientPoint) const;
    // What the first paint does not need: started right after it (or on first need).
    void StartAfterFirstPaint();
    bool afterFirstPaintPending_ = false;
    void CreateSubsystems();

    std::unique_ptr<CBoardView> view_;
    std::unique_ptr<BoardKeyboard> keyboard_;
    std::unique_ptr<BoardFeeds> feeds_;
    CTicker ticker_;
    std::unique_ptr<organiser::CBoardOrganiser> organiser_;
    // Every command, the subsystems' and the board's own: id → its handler.
    platform::CommandTable commandTable_;
    std::unique_ptr<BoardToggles> toggles_;  // its own commands, the tray and the menu
    std::unique_ptr<mail::Mailer> mailer_;   // send to a friend

    bool mailInProgress_ = false;
    bool puzzleOpen_ = false;

    skin::CHyperLink* link_ = nullptr;
    PageFields* fields_ = nullptr;  // a child of the board
    FaceClicks faceClicks_;
    bool linkShown_ = false;
};

}  // namespace board
