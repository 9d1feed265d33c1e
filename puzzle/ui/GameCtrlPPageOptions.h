#pragma once
// The options page: the number of pieces. A change builds the new board at once, framed,
// so that the grid shows.
#include <QWidget>
#include <functional>

class QComboBox;

namespace puzzle {

class CPuzzleGame;

class CGameCtrlPPageOptions : public QWidget {
public:
    CGameCtrlPPageOptions(QWidget* parent, CPuzzleGame& game);
    QComboBox* Pieces() const { return pieces_; }
    void Activated();
    void Left();
    // Asked before a chosen size replaces the board (false keeps the board and the old
    // choice), told once the new board stands.
    void SetSizeHooks(std::function<bool()> before, std::function<void()> after) {
        beforeSize_ = std::move(before);
        afterSize_ = std::move(after);
    }

private:
    void SelectionChanged(int index);
    CPuzzleGame& game_;
    QComboBox* pieces_;
    std::function<bool()> beforeSize_;
    std::function<void()> afterSize_;
};

}  // namespace puzzle
