#pragma once
// Small pictures: the menu's image strip, the close buttons and the icons.
#include "Art.h"

namespace resgen {

// 176 × 15: eleven 16 × 15 cells on magenta, which the menu keys out.
QImage PaintMenuStrip();
// 16 × 16 close buttons on the light ground of the windows that hold them.
enum class CloseLook { GreenDisc, GoldDisc, Quiet };
QImage PaintCloseButton(CloseLook look);
// The application icon at any size, and the puzzle panel's 16 × 16 icons (with alpha).
QImage PaintAppIcon(int size);
enum class PanelIcon { Open, Save, NewPuzzle, Rules };
QImage PaintPanelIcon(PanelIcon icon);

}  // namespace resgen
