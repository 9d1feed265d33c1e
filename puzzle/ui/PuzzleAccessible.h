#pragma once
// What assistive technology sees of the puzzle window: the play area as a table named in
// the user's language, its tiles as the cells, each named by where it stands and whether
// it is in place, selected while picked up and focused under the keyboard's cursor.
#include <QString>

class QWidget;

namespace puzzle {

class CPuzzleDlg;
class CPuzzlePeace;

// From now on assistive technology asks the puzzle windows about their play area and tiles.
void AttachPuzzleAccessibility();

// A tile's name: its row and column (from 1) and whether it is in place, in the user's
// language; and the place it belongs to.
QString TileAccessibleName(int row, int column, bool inPlace);
QString TileAccessibleHome(int row, int column);

// Tells assistive technology that a tile moved or was picked up or put down, and which
// tile the keyboard's cursor is on.
void NotifyTileChanged(CPuzzlePeace* tile);
void NotifyCursorOn(CPuzzlePeace* tile);

}  // namespace puzzle
