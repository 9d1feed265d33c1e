/*
 * Options page with one combo box of tile counts, one entry for each entry of kTileSizes. Choosing
 * an entry asks the beforeSize_ hook first. It then sets the game's size, builds a new board and
 * calls afterSize_. Activated brings the box back to the game's size and turns tile frames on;
 * Left turns them off.
 */
#include "puzzle/ui/GameCtrlPPageOptions.h"

#include "puzzle/PuzzleGame.h"
#include "puzzle/ui/PuzzleTexts.h"
#include "skin/ColourLabel.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace puzzle {

CGameCtrlPPageOptions::CGameCtrlPPageOptions(QWidget* parent, CPuzzleGame& game) : QWidget(parent), game_(game) {
    RegisterPuzzleTexts();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(pal);
    auto* label = new skin::CColourLabel(this);
    label->SetBkColour(skin::RGB(250, 250, 250));
    label->setText(Text("Pieces:"));
    pieces_ = new QComboBox(this);
    // Each entry is the tiles across times the tiles down, using integer division of the picture
    // by the tile size. An entry's index is its position in kTileSizes, the same value
    // SizeSelection holds.
    for (const TileSize& s : kTileSizes)
        pieces_->addItem(QString::number((kPictureHeight / s.height) * (kPictureWidth / s.width)));
    pieces_->setCurrentIndex(game_.SizeSelection());
    label->setBuddy(pieces_);
    // The open list in the puzzle's colours: white rows, the chosen one in the panel's green.
    pieces_->setStyleSheet(
        QStringLiteral("QComboBox QAbstractItemView { background: white; selection-background-color: rgb(0,102,39);"
                       " selection-color: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 8);
    layout->addWidget(label);
    layout->addWidget(pieces_);
    layout->addStretch(1);
    connect(pieces_, &QComboBox::currentIndexChanged, this, [this](int i) { SelectionChanged(i); });
}

void CGameCtrlPPageOptions::SelectionChanged(int index) {
    // An index of -1 comes when the box has no current item; it is ignored.
    if (index < 0) return;
    if (beforeSize_ && !beforeSize_()) {
        // The blocker keeps the reset from calling this method again, so a refused change simply
        // puts the old entry back.
        const QSignalBlocker block(pieces_);
        pieces_->setCurrentIndex(game_.SizeSelection());
        return;
    }
    // The box is off while the board is rebuilt, then gets focus back.
    pieces_->setEnabled(false);
    game_.SetSizeSelection(index);
    game_.NewBoard(nullptr, true, true);
    pieces_->setEnabled(true);
    pieces_->setFocus();
    if (afterSize_) afterSize_();
}

void CGameCtrlPPageOptions::Activated() {
    // The size may have changed while the page was hidden. Blocking signals keeps the resync from
    // building a new board.
    if (pieces_->currentIndex() != game_.SizeSelection()) {
        const QSignalBlocker block(pieces_);
        pieces_->setCurrentIndex(game_.SizeSelection());
    }
    game_.SetTileFrames(true);
}

void CGameCtrlPPageOptions::Left() { game_.SetTileFrames(false); }

}  // namespace puzzle
