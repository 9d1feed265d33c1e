#include "puzzle/ui/GameCtrlPropertySheet.h"

#include "puzzle/PuzzleGame.h"
#include "puzzle/ui/GameCtrlPPageGame.h"
#include "puzzle/ui/GameCtrlPPageOptions.h"
#include "puzzle/ui/PuzzleTexts.h"

#include <QTabBar>

namespace puzzle {

CGameCtrlPropertySheet::CGameCtrlPropertySheet(QWidget* parent, CPuzzleGame& game) : QTabWidget(parent), puzzle_(game) {
    RegisterPuzzleTexts();
    setObjectName(QStringLiteral("GameCtrl"));
    // Flat tabs in the puzzle's light face instead of the desktop's grey.
    setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid rgb(190,190,190); background: rgb(250,250,250); top: -1px; }"
        "QTabBar::tab { background: rgb(232,232,232); border: 1px solid rgb(190,190,190); padding: 3px 3px;"
        " margin-right: 1px; color: rgb(60,60,60); }"
        "QTabBar::tab:selected { background: rgb(250,250,250); border-bottom-color: rgb(250,250,250);"
        " color: rgb(0,102,39); }"
        // Reached with Tab, the chosen tab turns the panel's green instead of a desktop focus frame.
        "QTabBar { outline: none; }"
        "QTabBar::tab:selected:focus { background: rgb(0,102,39); color: white; }"));
    game_ = new CGameCtrlPPageGame(this, game);
    options_ = new CGameCtrlPPageOptions(this, game);
    options_->SetSizeHooks([this] { return game_->EndOpenedGame(); }, [this] { game_->BoardReplaced(); });
    addTab(game_, Text("Game"));
    addTab(options_, Text("Options"));
    tabBar()->setUsesScrollButtons(false);
    tabBar()->setElideMode(Qt::ElideNone);
    connect(this, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });
}

void CGameCtrlPropertySheet::PageChanged(int index) {
    if (index == current_) return;
    if (current_ == 0 && puzzle_.Running()) {
        // The game page stays on show while the question is open; the change follows a Yes.
        const QSignalBlocker block(this);
        setCurrentIndex(0);
        if (!game_->LeavePage()) return;
        setCurrentIndex(index);
    }
    if (current_ == 1) options_->Left();
    current_ = index;
    if (index == 0)
        game_->PageActivated();
    else
        options_->Activated();
}

}  // namespace puzzle
