#pragma once
// The panel at the puzzle window's right edge: the game page and the options page.
#include <QTabWidget>

namespace puzzle {

class CPuzzleGame;
class CGameCtrlPPageGame;
class CGameCtrlPPageOptions;

class CGameCtrlPropertySheet : public QTabWidget {
public:
    CGameCtrlPropertySheet(QWidget* parent, CPuzzleGame& game);
    CGameCtrlPPageGame& GamePage() { return *game_; }
    CGameCtrlPPageOptions& OptionsPage() { return *options_; }

private:
    void PageChanged(int index);
    CPuzzleGame& puzzle_;
    CGameCtrlPPageGame* game_;
    CGameCtrlPPageOptions* options_;
    int current_ = 0;
};

}  // namespace puzzle
