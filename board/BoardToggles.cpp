/*
 * Handles the board window's settings and global commands: sound, no-internet, topmost, autostart,
 * the tray icon, the About box, the web link and exit. RegisterCommands binds each command id to
 * its action. The page commands first bring a hidden board back, then hand their code to
 * hooks_.runPage. Sound and no-internet are kept in memory and written to the profile on each
 * toggle. Topmost and autostart are asked of the window and platform each time the menu state is
 * built.
 */
#include "board/BoardToggles.h"

#include "app/AppTitle.h"
#include "app/Settings.h"
#include "board/AboutDlg.h"
#include "board/Pictures.h"
#include "online/ContentServer.h"
#include "platform/shell/Autostart.h"
#include "skin/AmigoloDlg.h"
#include "skin/HyperLink.h"

#include <QCursor>

namespace board {

BoardToggles::BoardToggles(skin::CAmigoloDlg& board, skin::CHyperLink& link, Hooks hooks)
    : board_(board), link_(link), hooks_(std::move(hooks)) {}

void BoardToggles::Load() {
    // The flags' current values serve as the defaults when the profile has no entry.
    sound_ = settings::Read(settings::kSound, sound_ ? 1 : 0) != 0;
    noInternet_ = settings::Read(settings::kNoInetConnect, noInternet_ ? 1 : 0) != 0;
}

void BoardToggles::RegisterCommands(platform::CommandTable& table) {
    table.Add(ID_TOPMOST, [this] { board_.ToggleTopMost(); });
    table.Add(ID_TRAY, [this] { ToggleTray(); });
    table.Add(ID_AUTOSTART, [] { platform::ToggleAutostart(); });
    table.Add(ID_ABOUT,
              [this] { CAboutDlg::Open(about_, board_.isVisible() ? &board_ : nullptr, online::BrandPageUrl()); });
    table.Add(ID_WEBPAGE, [this] { link_.FollowLink(); });
    // The flag in memory first, then the profile.
    table.Add(ID_SOUND, [this] {
        sound_ = !sound_;
        settings::Write(settings::kSound, sound_ ? 1 : 0);
    });
    table.Add(ID_NO_INTERNET, [this] {
        noInternet_ = !noInternet_;
        settings::Write(settings::kNoInetConnect, noInternet_ ? 1 : 0);
    });
    table.Add(ID_APP_EXIT, [this] { board_.done(QDialog::Accepted); });
    // Two control ids come as commands and are taken without an action.
    table.Add(ID_QUIET_FIRST_CONTROL, [] {});
    table.Add(ID_QUIET_HIDDEN_LINK, [] {});
    for (const PageCommand& page : kPageCommands)
        table.Add(page.id, [this, code = page.code] {
            // A hidden or minimized board is restored before the page code runs.
            if (!BoardShown()) ToggleTray();
            hooks_.runPage(code);
        });
}

void BoardToggles::CreateTrayIcon(platform::UINT notifyMessage) {
    tray_.Create(board_.GetSafeHwnd(), notifyMessage, kAppTitle, ProgramIcon(), 100, true);
    // The tray's menu is built by a callback, so it reflects the state at the moment it opens.
    tray_.SetMenu([this] { return BuildTrayMenu(MenuState()); });
}

void BoardToggles::OnTrayNotify(platform::LPARAM mouseMessage) {
    if (mouseMessage == platform::WM_LBUTTONDBLCLK) ToggleTray();
    // A double-click toggles the board; a right-button press opens the board menu at the cursor.
    if (mouseMessage == platform::WM_RBUTTONDOWN) OpenPopupMenu(QCursor::pos());
}

void BoardToggles::OpenPopupMenu(const QPoint& screenPoint) { OpenBoardMenu(menu_, MenuState(), screenPoint, &board_); }

BoardMenuState BoardToggles::MenuState() const {
    BoardMenuState state;
    state.page = hooks_.page();
    state.boardVisible = BoardShown();
    state.sound = sound_;
    state.topMost = board_.IsTopMost();
    state.autostart = platform::IsAutostartOn();
    return state;
}

void BoardToggles::Close() {
    menu_.Close();
    tray_.DeleteTrayIcon();
}

// A minimized board counts as hidden, so ToggleTray restores it rather than hiding it.
bool BoardToggles::BoardShown() const { return board_.isVisible() && !board_.isMinimized(); }

void BoardToggles::ToggleTray() {
    // beforeHiding runs in both directions, even when the board is being restored.
    hooks_.beforeHiding();
    if (BoardShown()) {
        // The icon appears before the board goes, and it disappears only after the board is back.
        tray_.ShowTrayIcon();
        tray_.HideToTray(&board_);
    } else {
        tray_.RestoreFromTray(&board_);
        tray_.HideTrayIcon();
    }
}

}  // namespace board
