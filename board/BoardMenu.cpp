/*
 * Builds the board's popup menu and the tray's smaller menu as plain item lists from a
 * BoardMenuState. The board menu's list is then loaded into the skinned menu and shown. The tray
 * menu takes its texts and check marks from the board menu, so both read alike.
 */
#include "board/BoardMenu.h"

#include "app/AppTitle.h"
#include "app/LumoDesklyApp.h"
#include "app/Translator.h"
#include "skin/SkinMenu.h"

#include <QWidget>

#include <cstdio>

namespace board {

std::string WithTitle(const char* english) {
    char text[256];
    // The translated text serves as the format, with the application title for its %s. The
    // 256-byte buffer cuts the result to 255 bytes.
    std::snprintf(text, sizeof text, app::Tr(english).c_str(), kAppTitle);
    return text;
}

std::vector<BoardMenuItem> BuildBoardMenu(const BoardMenuState& s) {
    std::vector<BoardMenuItem> items;
    auto item = [&](const std::string& text, unsigned command, int image = -1) {
        items.push_back(BoardMenuItem{false, text, command, image});
    };
    auto separator = [&] { items.push_back(BoardMenuItem{true, {}, 0, -1}); };
    // A toggle shows the check image when on and no image when off.
    auto check = [](bool on) { return on ? kImageCheck : -1; };

    item(app::Tr("E&xit"), ID_APP_EXIT, kImageExit);
    // The label follows the board, Minimize while it is shown and Maximize while it is hidden,
    // both under ID_TRAY.
    item(app::Tr(s.boardVisible ? "&Minimize" : "&Maximize"), ID_TRAY, kImageMinimise);
    separator();
    // The home page lists the other pages. Every other page offers Menu back home, and the
    // horoscope page also offers an update.
    if (s.page == PageHome) {
        item(app::Tr("&Puzzle"), ID_PUZZLE_SHOWING);
        item(app::Tr("&Notes"), ID_NEW_NOTE);
        item(app::Tr("&Birthday manager"), ID_NEW_BIRTHDAY);
        item(app::Tr("&German Horoscope"), ID_SIGN_CHOICE);
    } else {
        if (s.page == PageHoroscope) item(app::Tr("&Update horoscope"), ID_UPDATE_HOROSCOPE);
        item(app::Tr("M&enu"), ID_HOME);
    }
    separator();
    item(WithTitle("%s on the web"), ID_WEBPAGE, kImageWeb);
    item(app::Tr("&Send me to a friend..."), ID_SEND_TO_FRIEND, kImageSend);
    separator();
    item(app::Tr("&Play sounds"), ID_SOUND, check(s.sound));
    item(app::Tr("&Always on top"), ID_TOPMOST, check(s.topMost));
    item(app::Tr("&Run on system start up"), ID_AUTOSTART, check(s.autostart));
    separator();
    item(WithTitle("About %s..."), ID_ABOUT, kImageAbout);
    return items;
}

std::vector<platform::TrayMenuItem> BuildTrayMenu(const BoardMenuState& state) {
    std::vector<platform::TrayMenuItem> items;
    auto take = [&](unsigned command, bool toggle) {
        // Each lookup builds the whole board menu again and takes the first non-separator with the
        // command. A command that is not found adds nothing.
        for (const BoardMenuItem& i : BuildBoardMenu(state)) {
            if (i.separator || i.command != command) continue;
            // A toggle is checked when its board item carries the check image.
            items.push_back({false, i.text, command, toggle, toggle && i.image == kImageCheck});
            return;
        }
    };
    auto separator = [&] { items.push_back({true, {}, 0, false, false}); };
    take(ID_TRAY, false);
    separator();
    take(ID_SOUND, true);
    take(ID_TOPMOST, true);
    take(ID_AUTOSTART, true);
    separator();
    take(ID_APP_EXIT, false);
    return items;
}

void LoadBoardMenu(skin::CSkinMenu& menu, const std::vector<BoardMenuItem>& items) {
    constexpr skin::COLORREF kPaletteBlack = 33554432;
    menu.SetFrameColour(kPaletteBlack);
    menu.SetTextColour(kPaletteBlack);
    menu.SetBackgroundColour(skin::RGB(250, 250, 250));
    menu.SetHighlightTextColour(skin::RGB(255, 255, 255));
    menu.SetFont(app::ApplicationFont());
    menu.Load(129);
    for (const BoardMenuItem& i : items) {
        if (i.separator)
            menu.AddItem(skin::CSkinMenu::kSeparator, {});
        else
            menu.AddItem(0, i.text, i.command, i.image, skin::RGB(48, 127, 72));
    }
}

void OpenBoardMenu(skin::CSkinMenu& menu, const BoardMenuState& state, const QPoint& screenPoint, QWidget* owner) {
    // A widget holding Qt's mouse grab would keep taking the mouse events, so the grab is released
    // before the menu opens.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    LoadBoardMenu(menu, BuildBoardMenu(state));
    menu.Show(screenPoint.x(), screenPoint.y(), owner);
}

}  // namespace board
