#pragma once
// Window shapes stored as RGNDATA resources: a 32-byte header (size 32, type 1, rectangle
// count, rectangle bytes, bounds) and the rectangles, little-endian, right and bottom exclusive.
#include <QRegion>
#include <cstddef>

class QWidget;

namespace skin {

// The region in the bytes; false when they are not a well-formed rectangle list.
bool RegionFromRgnData(const unsigned char* data, std::size_t size, QRegion& out);

// Gives the window the shape of RCDATA `id`. Failures show their message in an OK box
// without icon and leave the window rectangular.
bool ApplyWindowRegion(int id, QWidget* window);

}  // namespace skin
