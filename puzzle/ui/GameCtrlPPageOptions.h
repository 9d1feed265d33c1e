#pragma once
// The options page: the number of pieces. A change builds the new board at once, framed,
// so that the grid shows.
#include <QWidget>

class QComboBox;

namespace puzzle {

class CPuzzleGame;

class CGameCtrlPPageOptions : public QWidget {
public:
    CGameCtrlPPageOptions(QWidget* parent, CPuzzleGame& game);
    QComboBox* Pieces() const { return pieces_; }
    void Activated();
    void Left();

private:
    void SelectionChanged(int index);
    CPuzzleGame& game_;
    QComboBox* pieces_;
};

}  // namespace puzzle
