#pragma once
// What assistive technology sees of the board: besides its real controls, the painted
// hotspots of the shown page as buttons named in the user's language, the horoscope text
// and the news strip. The hotspots are painted, so they get interfaces of their own.
#include "board/BoardPage.h"

#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace board {

class CBoardView;
class CTicker;
struct CHotspot;

// From now on assistive technology asks the view and the ticker about the board. Both live
// as long as the board.
void AttachBoardAccessibility(QWidget* board, CBoardView* view, CTicker* ticker);
// Tells assistive technology that the board shows another page.
void NotifyBoardPageChanged(QWidget* board);

// A hotspot's name on a page, in the user's language.
std::string HotspotName(int command, BoardPage page);
// The name of the page's text field (the note, or the birthday's comment), in the user's
// language.
std::string EntryTextName(BoardPage page);
// The hotspots a click can reach on the page, in reading order (top to bottom, then left
// to right): a hotspot that an earlier one covers wholly is left out.
std::vector<const CHotspot*> ReachableHotspots(const CBoardView& view);

}  // namespace board
