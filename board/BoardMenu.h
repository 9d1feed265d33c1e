#pragma once
// The board's popup menu: built anew each time it opens, from the page and the board's state.
#include "board/BoardPage.h"
#include "platform/shell/TrayIcon.h"

#include <string>
#include <vector>

class QPoint;
class QWidget;

namespace skin {
class CSkinMenu;
}

namespace board {

struct BoardMenuState {
    BoardPage page = PageHome;
    bool boardVisible = true;
    bool sound = false;
    bool topMost = true;
    bool autostart = false;
};

struct BoardMenuItem {
    bool separator = false;
    std::string text;  // translated, UTF-8
    unsigned command = 0;
    int image = -1;  // index into the image strip; -1 none
};

// Image strip indices.
inline constexpr int kImageAbout = 0;
inline constexpr int kImageSend = 1;
inline constexpr int kImageWeb = 2;
inline constexpr int kImageCheck = 3;
inline constexpr int kImageExit = 4;
inline constexpr int kImageMinimise = 6;

std::vector<BoardMenuItem> BuildBoardMenu(const BoardMenuState& state);
// The tray icon's own menu, for hosts that show it: the board's items that make sense there
// (bring the board back or hide it, the toggles with their check marks, Exit), in the
// board menu's words.
std::vector<platform::TrayMenuItem> BuildTrayMenu(const BoardMenuState& state);
// The translated text with the application title for its "%s" ("About %s...").
std::string WithTitle(const char* english);
// Colours, font, the image strip 129 and the items.
void LoadBoardMenu(skin::CSkinMenu& menu, const std::vector<BoardMenuItem>& items);
// The popup menu at a screen point, built for the state, owned by `owner`.
void OpenBoardMenu(skin::CSkinMenu& menu, const BoardMenuState& state, const QPoint& screenPoint, QWidget* owner);

// Menu commands that show the board (from the tray when it is hidden), then run a page code.
struct PageCommand {
    unsigned id;
    BoardCommand code;
};
inline constexpr PageCommand kPageCommands[] = {{ID_SIGN_CHOICE, CmdSignChoice},
                                                {ID_NEW_BIRTHDAY, CmdNewBirthday},
                                                {ID_NEW_NOTE, CmdNewNote},
                                                {ID_HOME, CmdHome},
                                                {ID_PUZZLE_SHOWING, CmdPuzzle}};

}  // namespace board
