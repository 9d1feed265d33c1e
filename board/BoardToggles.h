#pragma once
// The board's own commands: its toggles (sound, no internet, always on top, start with the
// session, hidden to the tray), the tray icon, the popup menu that shows their marks, the
// About box, the brand page and Exit. They go into the board's command table as the
// subsystems' commands do. Runs on the user-interface thread.
#include "board/BoardMenu.h"
#include "platform/Types.h"
#include "platform/shell/SystemTray.h"
#include "platform/ui/CommandPayload.h"
#include "skin/SkinMenu.h"

#include <QPointer>
#include <functional>

class QDialog;
class QPoint;

namespace skin {
class CAmigoloDlg;
class CHyperLink;
}  // namespace skin

namespace board {

class BoardToggles {
public:
    struct Hooks {
        std::function<BoardPage()> page;            // the page the board shows
        std::function<void(BoardCommand)> runPage;  // a page code of the page controller
        std::function<void()> beforeHiding;         // what the tray needs is started first
    };

    BoardToggles(skin::CAmigoloDlg& board, skin::CHyperLink& link, Hooks hooks);
    BoardToggles(const BoardToggles&) = delete;
    BoardToggles& operator=(const BoardToggles&) = delete;

    // "bSound" and "bNoInetConnect" from the profile.
    void Load();
    void RegisterCommands(platform::CommandTable& table);
    // The icon shows only while the board is hidden: it is created hidden.
    void CreateTrayIcon(platform::UINT notifyMessage);
    // The tray icon's notification: a double click hides or shows the board, a right press
    // opens the menu at the cursor.
    void OnTrayNotify(platform::LPARAM mouseMessage);
    // The popup menu at a screen point, built for the current page and state.
    void OpenPopupMenu(const QPoint& screenPoint);
    // The page and the toggles the menus show.
    BoardMenuState MenuState() const;
    bool SoundOn() const { return sound_; }
    // The board is going: the menu closes and the icon goes.
    void Close();

private:
    // Visible and not minimised: not hidden to the tray.
    bool BoardShown() const;
    void ToggleTray();

    skin::CAmigoloDlg& board_;
    skin::CHyperLink& link_;
    Hooks hooks_;
    skin::CSkinMenu menu_;
    platform::CSystemTray tray_;
    QPointer<QDialog> about_;
    bool sound_ = false;
    bool noInternet_ = false;
};

}  // namespace board
