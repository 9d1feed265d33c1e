/*
 * The board window joins the page controller, the organiser, the feeds, the mailer, the toggles,
 * the keyboard and the ticker. The constructor builds them in dependency order and links them by
 * hooks; commands from hotspots, menus and subsystems all go through commandTable_ by way of
 * WM_COMMAND. OnInitDialog loads the data and sizes the window, while the transfers, the tray
 * icon, the timers and the entry windows wait for StartAfterFirstPaint. That runs once, after the
 * first paint, after a two-second fallback, or before the board hides to the tray. Timers and
 * messages are handed to the subsystem that owns them.
 */
#include "board/LumoDesklyDlg.h"

#include "app/AppTitle.h"
#include "app/BoardHandle.h"
#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "board/BoardAccessible.h"
#include "board/PageFields.h"
#include "board/Pictures.h"
#include "mail/ui/Mailer.h"
#include "online/ContentServer.h"
#include "platform/Paths.h"
#include "platform/shell/ShellServices.h"
#include "platform/ui/DialogUnits.h"
#include "puzzle/ui/PuzzleDlg.h"
#include "skin/HyperLink.h"
#include "skin/WindowRegion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace board {
CLumoDesklyDlg::CLumoDesklyDlg() {
    // Created first: the page partners built below take a reference to *feeds_.
    feeds_ = std::make_unique<BoardFeeds>(
        GetSafeHwnd(), [this] { return BoardExists(); }, *this);
    setMouseTracking(true);
    CreateSubsystems();
    // Built after CreateSubsystems, since PagePartners refers to the organiser's birthday and note
    // pages.
    view_ = std::make_unique<CBoardView>(*this, PagePartners{organiser_->Birthdays(), organiser_->NotePage(), *feeds_});
    PageFields::Hooks fieldHooks;
    fieldHooks.textChanged = [this] {
        // Typing on the note page schedules TIMER_NOTE_DRAFT; OnTimer then kills it and keeps the
        // note once.
        if (view_->CurrentPage() == PageNote) SetTimer(TIMER_NOTE_DRAFT, kNoteDraftDelayMs);
    };
    fieldHooks.selectionChanged = [this](bool none) { view_->SelectionChanged(none); };
    fieldHooks.listDoubleClicked = [this] {
        // Double-clicking a list entry opens the editor for the selected birthday.
        view_->EnterBirthdayEdit(organiser_->Birthdays().SelectedBirthdayIndex());
    };
    fields_ = new PageFields(this, organiser_->Birthdays(), organiser_->NotePage(), std::move(fieldHooks));
    link_ = new skin::CHyperLink(this);
    // The link's place is given in dialog template units and mapped to pixels.
    link_->setGeometry(platform::MapDialogRect(QRect(327, 295, 92, 8), platform::kTemplateBaseUnits));
    // Fitting the link to its text loads the font database: that waits until the board's
    // window is on the screen (see showEvent), as the text of the first paint does.
    link_->hide();
    AttachBoardAccessibility(this, view_.get(), &ticker_);
    BoardToggles::Hooks toggleHooks;
    toggleHooks.page = [this] { return view_->CurrentPage(); };
    toggleHooks.runPage = [this](BoardCommand code) { view_->RunCommand(code); };
    // Hiding to the tray first starts the deferred work, so the tray icon exists by then.
    toggleHooks.beforeHiding = [this] { StartAfterFirstPaint(); };
    toggles_ = std::make_unique<BoardToggles>(*this, *link_, std::move(toggleHooks));
    toggles_->RegisterCommands(commandTable_);
    // Created last; RedrawNow checks for it because a page can redraw before this point.
    keyboard_ =
        std::make_unique<BoardKeyboard>(*this, *view_, [this](const QPoint& at) { toggles_->OpenPopupMenu(at); });
}

void CLumoDesklyDlg::CreateSubsystems() {
    organiser::CBoardOrganiser::Hooks hooks;
    hooks.sendCommand = [this](platform::TypedCommand<std::string> command, const std::string& key) {
        SendCommand(command, key);
    };
    hooks.playSound = [this](int waveId) {
        // Reads toggles_, which is only created further down the constructor, so the organiser
        // must not play a sound while it is being built.
        if (toggles_->SoundOn()) platform::Sounds()->PlayWave(waveId);
    };
    // Each arming fires once: OnTimer kills TIMER_REMINDERS before it checks the reminders.
    hooks.reminderTimer = [this](unsigned ms) { SetTimer(TIMER_REMINDERS, ms); };
    hooks.stopKeeping = [this] { KillTimer(TIMER_NOTE_DRAFT); };
    organiser_ = std::make_unique<organiser::CBoardOrganiser>(std::move(hooks));
    organiser_->RegisterCommands(commandTable_);
    mailer_ = std::make_unique<mail::Mailer>(
        this, [hwnd = GetSafeHwnd()](int result) { platform::PostMessage(hwnd, WM_AMIGOLO_DONE, result, 0); },
        platform::ModulePath(), &online::BrandPageUrl);
    commandTable_.Add(ID_SEND_TO_FRIEND, [this] {
        mailer_->SendToFriend();
        mailInProgress_ = mailer_->Busy();
    });
    feeds_->RegisterCommands(commandTable_);
    // The puzzle window reports when it opens and closes; while it is open, a right click on the
    // board opens no menu.
    commandTable_.Add(ID_PUZZLE, [this] { puzzle::OpenPuzzleWindow(this, [this](bool open) { puzzleOpen_ = open; }); });
}

CLumoDesklyDlg::~CLumoDesklyDlg() {
    // The global handle is cleared only if it still names this board.
    if (app::g_hBoardWnd == GetSafeHwnd()) app::g_hBoardWnd = platform::kNoWindow;
    // Every transfer and the mail thread end before anything they report to goes away:
    // both downloaders stop and join their workers first, then the feeds are freed.
    mailer_.reset();
    feeds_.reset();
}

void CLumoDesklyDlg::showEvent(QShowEvent* event) {
    CAmigoloDlg::showEvent(event);
    if (linkShown_) return;
    linkShown_ = true;
    // Queued so the link is shown after this show event returns, once the window is on screen;
    // linkShown_ makes it happen only once.
    QMetaObject::invokeMethod(link_, &QWidget::show, Qt::QueuedConnection);
}

// The link is kept here; every other control id is looked up in the page fields.
QWidget* CLumoDesklyDlg::Control(int id) { return id == IDC_HYPERLINK ? link_ : fields_->Field(id); }

void CLumoDesklyDlg::ShowControl(int id, bool show) {
    if (id == IDC_HYPERLINK)
        link_->setVisible(show);
    else
        fields_->Show(id, show);
}

void CLumoDesklyDlg::InvalidateRect(const QRect& rect) { update(rect); }

// The keyboard learns of the new page before the synchronous repaint.
void CLumoDesklyDlg::RedrawNow() {
    if (keyboard_) keyboard_->PageShown();
    repaint();
    NotifyBoardPageChanged(this);
}

void CLumoDesklyDlg::ReapplyRegion() { skin::ApplyWindowRegion(kBoardRegionId, this); }

void CLumoDesklyDlg::Beep() { QApplication::beep(); }

void CLumoDesklyDlg::SetBoardTimer(unsigned id, unsigned elapseMs, platform::MessageTarget::TimerProc proc) {
    SetTimer(id, elapseMs, std::move(proc));
}

void CLumoDesklyDlg::KillBoardTimer(unsigned id) { KillTimer(id); }

// Board commands reach OnCommand and so commandTable_, as menu and subsystem commands do.
void CLumoDesklyDlg::SendBoardCommand(unsigned id) { SendMessage(platform::WM_COMMAND, id, 0); }

bool CLumoDesklyDlg::OnInitDialog() {
    app::g_hBoardWnd = GetSafeHwnd();
    // The window takes the home background's size; 517 by 407 is used when that picture is empty.
    skinWidth_ = view_->Background().GetWidth() > 0 ? view_->Background().GetWidth() : 517;
    skinHeight_ = view_->Background().GetHeight() > 0 ? view_->Background().GetHeight() : 407;
    CAmigoloDlg::OnInitDialog();
    Translate(this, app::kStoredLanguage);
    setWindowTitle(QString::fromLatin1(kAppTitle));

    ticker_.SetArea(kTickerArea);
    link_->SetURL(online::BrandPageUrl());
    // The ticker moves every 60 ms; paintEvent redraws just its strip.
    SetTimer(TIMER_TICKER, 60);
    link_->setFont(app::ApplicationFont());
    toggles_->Load();

    ReapplyRegion();
    // Loaded before the first paint, so that nothing is saved over data not yet read; the
    // entries' windows open after it (StartAfterFirstPaint).
    organiser_->Load();
    // The windows, the transfers, the tray and the timers wait for the board to be on the
    // screen; a board that is never painted starts them a moment later.
    afterFirstPaintPending_ = true;
    // The fallback for a board that is never painted; the flag makes a second call do nothing.
    QTimer::singleShot(2000, this, [this] { StartAfterFirstPaint(); });
    return true;
}

void CLumoDesklyDlg::StartAfterFirstPaint() {
    // Whichever path comes first does the work; the others return here.
    if (!afterFirstPaintPending_) return;
    afterFirstPaintPending_ = false;
    feeds_->Start();
    setWindowIcon(ProgramIcon());
    toggles_->CreateTrayIcon(WM_TRAY_NOTIFY);
    SetTimer(TIMER_PICTURES, 10000);
    SetTimer(TIMER_FEEDS, 0);
    SetTimer(TIMER_REMINDERS, 1000);
    // Birthdays first, then notes, a few at a time: the board answers while they open.
    organiser_->OpenWindows();
}

void CLumoDesklyDlg::OnDestroy() {
    // A StartAfterFirstPaint still queued or timed now returns at once.
    afterFirstPaintPending_ = false;  // nothing starts once the board is going
    // The organiser is told whether the note page is open when the board goes.
    organiser_->Shutdown(view_->CurrentPage() == PageNote);
    KillTimer(TIMER_TICKER);
    toggles_->Close();
    CAmigoloDlg::OnDestroy();
}

bool CLumoDesklyDlg::OnCommand(platform::UINT id, const platform::CommandPayload& payload) {
    return commandTable_.Run(id, payload);
}

platform::LRESULT CLumoDesklyDlg::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) {
    // The feeds see each message first and swallow the ones they handle.
    if (feeds_->OnMessage(msg, *view_, ticker_)) return 0;
    if (msg == WM_TRAY_NOTIFY) {
        toggles_->OnTrayNotify(lParam);
        return 1;
    }
    if (msg == WM_AMIGOLO_DONE) {
        mailer_->OnDone(static_cast<int>(wParam));
        mailInProgress_ = false;
        return 0;
    }
    return 0;
}

void CLumoDesklyDlg::OnTimer(platform::UINT_PTR id) {
    switch (id) {
        case TIMER_FEEDS:
        case TIMER_PICTURES:
        case TIMER_HOROSCOPE_REFRESH: feeds_->OnTimer(static_cast<unsigned>(id), *view_); break;
        case TIMER_REMINDERS:
            // Killed before the check, so each arming of the reminder timer gives one check.
            KillTimer(TIMER_REMINDERS);
            organiser_->CheckReminders();
            break;
        case TIMER_TICKER:
            // A hidden board neither moves nor repaints the ticker.
            if (!isVisible()) break;
            ticker_.Step();
            update(kTickerArea);
            break;
        case TIMER_NOTE_DRAFT:
            KillTimer(TIMER_NOTE_DRAFT);
            if (view_->CurrentPage() == PageNote) organiser_->NotePage().Keep();
            break;
        default: break;
    }
}

void CLumoDesklyDlg::paintEvent(QPaintEvent* event) {
    if (afterFirstPaintPending_)
        QMetaObject::invokeMethod(this, &CLumoDesklyDlg::StartAfterFirstPaint, Qt::QueuedConnection);
    QPainter p(this);
    if (isMinimized()) {
        // A minimised board paints only the program icon.
        ProgramIcon().paint(&p, rect());
        return;
    }
    // The 60 ms ticker repaint touches only its strip.
    if (kTickerArea.contains(event->rect())) {
        view_->Background().DrawExtract(&p, kTickerArea.x(), kTickerArea.y(), kTickerArea);
        ticker_.Paint(&p);
        return;
    }
    view_->Paint(p);
    // Drawn after the page so the keyboard's marks stay on top of it; the ticker comes last.
    keyboard_->Paint(p);
    ticker_.Paint(&p);
}

void CLumoDesklyDlg::keyPressEvent(QKeyEvent* event) {
    if (keyboard_->Key(event)) {
        event->accept();
        return;
    }
    CAmigoloDlg::keyPressEvent(event);
}

void CLumoDesklyDlg::mousePressEvent(QMouseEvent* event) {
    QPoint pt = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // While the puzzle is open the right click is taken without opening a menu.
        if (!puzzleOpen_) toggles_->OpenPopupMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Every left press is recorded, so a later double click can tell whether its first click
    // landed on the face.
    faceClicks_.Pressed(IsFace(pt));
    if (kTickerArea.contains(pt)) {
        // The link control opens it on its own thread; its own address comes back afterwards.
        if (!ticker_.ActiveLink().empty()) {
            // SetURL returns the link's own address, which is put back after the ticker's link has
            // been followed.
            const std::string own = link_->SetURL(ticker_.ActiveLink());
            link_->FollowLink();
            link_->SetURL(own);
        }
    } else if (view_->ClickTest(pt)) {
        event->accept();
        return;
    }
    StartDrag(pt);
    event->accept();
}

// The face is whatever lies under neither a hotspot, greyed or not, nor a child control.
bool CLumoDesklyDlg::IsFace(const QPoint& pt) const { return !view_->IsHotspot(pt) && !childAt(pt); }

void CLumoDesklyDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click never drags. It opens the brand page only when both its clicks went
    // to the face.
    CAmigoloDlg::mouseDoubleClickEvent(event);
    // Opens the brand page only when FaceClicks confirms that both clicks and the current point
    // are on the face.
    if (event->button() == Qt::LeftButton && faceClicks_.DoubleClickOnFace(IsFace(event->position().toPoint())))
        SendMessage(platform::WM_COMMAND, ID_WEBPAGE, 0);
}

void CLumoDesklyDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Tells FaceClicks the button is up, so a double click that arrives afterwards is judged by
    // its first press alone.
    if (event->button() == Qt::LeftButton) faceClicks_.Released();
    CAmigoloDlg::mouseReleaseEvent(event);
}

void CLumoDesklyDlg::mouseMoveEvent(QMouseEvent* event) {
    bool hot = view_->HoverTest(event->position().toPoint());
    // The hand cursor appears only over an active hotspot; greyed ones show the arrow.
    setCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
    CAmigoloDlg::mouseMoveEvent(event);
}

void CLumoDesklyDlg::leaveEvent(QEvent* event) {
    // (-1, -1) lies in no hotspot, so every hover picture is cleared when the mouse leaves the
    // board.
    view_->HoverTest(QPoint(-1, -1));
    CAmigoloDlg::leaveEvent(event);
}

}  // namespace board
