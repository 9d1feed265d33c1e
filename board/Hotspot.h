#pragma once
// One clickable area of the board: a rectangle, the pages it is active on, its command,
// and the picture shown while the mouse is over it.
#include "image/PLDIBSection.h"

#include <QRect>
#include <memory>

namespace board {

struct CHotspot {
    QRect region;  // right and bottom exclusive, as QRect(l, t, w, h)
    unsigned pageMask = 0;
    int command = 0;
    bool hovered = false;
    int pictureId = 0;                        // 0 = none
    bool pictureTried = false;                // decoded on the first hover, or failed to
    std::unique_ptr<PLDIBSection> picture;    // null until then
    QRect pictureRect;                        // drawn at its top-left in the picture's own size
    const unsigned char* disabled = nullptr;  // inactive while *disabled != 0

    bool IsDisabled() const { return disabled && *disabled; }
};

// The hotspot table: rectangle, page mask, command, hover picture id and position.
struct HotspotSpec {
    int left, top, right, bottom;
    unsigned pageMask;
    int command;
    int pictureId;  // 0 = none
    int pictureX, pictureY;
    bool disabledWithoutSelection;
};

const HotspotSpec* HotspotTable(int& count);

// The line below the birthday list that adds a birthday.
inline constexpr QRect kNewBirthdayArea{184, 276, 410 - 184, 294 - 276};

}  // namespace board
