#pragma once
// The board: the program's main window. A captionless, shaped, skinned dialog that shows
// one of six pages, runs the timers behind the feeds, the reminders and the blinking save
// arrow, dispatches the commands of hotspots, menus and the tray, and scrolls the news.
#include "app/BoardHandle.h"
#include "app/Translatable.h"
#include "board/BoardFeeds.h"
#include "board/BoardHost.h"
#include "board/BoardKeyboard.h"
#include "board/BoardView.h"
#include "board/FaceClicks.h"
#include "board/Ticker.h"
#include "organiser/Action.h"
#include "organiser/ui/BirthdayEditor.h"
#include "organiser/ui/BirthdayManager.h"
#include "organiser/ui/BoardOrganiser.h"
#include "organiser/ui/NoteComposer.h"
#include "organiser/ui/NoteWindows.h"
#include "platform/shell/SystemTray.h"
#include "skin/AmigoloDlg.h"
#include "skin/SkinMenu.h"

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>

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
struct BoardMenuState;

class CLumoDesklyDlg : public skin::CAmigoloDlg, public app::CTranslatable, public BoardHost {
public:
    static constexpr platform::UINT WM_AMIGOLO_DONE = platform::WM_USER + 100;
    static constexpr platform::UINT WM_TRAY_NOTIFY = platform::WM_APP + 1;
    static constexpr QRect kTickerArea{44, 362, 395 - 44, 375 - 362};

    CLumoDesklyDlg();
    ~CLumoDesklyDlg() override;

    CBoardView& View() { return *view_; }
    CTicker& Ticker() { return ticker_; }
    organiser::CActionNotes& Notes() { return organiser_->Notes(); }
    bool SoundOn() const { return sound_; }
    bool NoInternet() const { return noInternet_; }
    const std::map<std::string, QPointer<organiser::CNoteDlg>>& EntryWindows() const {
        return organiser_->Windows().Windows();
    }
    organiser::CBirthdayManager& BirthdayManager() { return organiser_->Birthdays(); }
    skin::CSkinMenu& Menu() { return menu_; }
    // The popup menu at a screen point, built for the current page and state.
    void OpenPopupMenu(const QPoint& screenPoint);
    // The page and the toggles the menus show.
    BoardMenuState MenuState() const;
    // Opens the About box (or raises the open one).
    void ShowAbout();
    // Visible and not minimised: not hidden to the tray.
    bool BoardShown() const;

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

    puzzle::PictureUpdater& PuzzlePictures() { return feeds_->PuzzlePictures(); }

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
    void ToggleTray();
    void CreateSubsystems();

    std::unique_ptr<CBoardView> view_;
    std::unique_ptr<BoardKeyboard> keyboard_;
    std::unique_ptr<BoardFeeds> feeds_;
    CTicker ticker_;
    std::unique_ptr<organiser::CBoardOrganiser> organiser_;
    // Commands that belong to a subsystem: id → its handler.
    platform::CommandTable commandTable_;
    skin::CSkinMenu menu_;
    platform::CSystemTray tray_;
    std::unique_ptr<mail::Mailer> mailer_;  // send to a friend

    bool mailInProgress_ = false;
    bool sound_ = false;
    bool noInternet_ = false;
    bool puzzleOpen_ = false;

    QPointer<QDialog> about_;
    skin::CHyperLink* link_ = nullptr;
    PageFields* fields_ = nullptr;  // a child of the board
    FaceClicks faceClicks_;
    bool linkShown_ = false;
};

}  // namespace board
