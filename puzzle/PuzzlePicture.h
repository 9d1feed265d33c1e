#pragma once
// Pictures the puzzle takes from outside (fetched from the content server, or named by a
// saved game) are of any size. None is ever decoded larger than four times the board in
// either direction (a larger JPEG is scaled down while it is decoded), and every one is
// brought to the board's size, so that it fills the board whatever size it came in.
#include "image/PLSizeBound.h"
#include "puzzle/PuzzleTile.h"

#include <string>

class PLBmp;

namespace puzzle {

inline constexpr PLSizeBound kPictureDecodeBound{4 * kPictureWidth, 4 * kPictureHeight};

// A decoded picture at the board's size: a picture of another size is resized smoothly to
// it (the whole picture, nothing cut off).
void FitToBoard(PLBmp& picture);

// What a fetched picture is stored as: the bytes as received when they are a picture of the
// board's size, otherwise the picture at the board's size as a JPEG. Raises PLTextException
// when the bytes are no picture the puzzle can use.
std::string PictureToStore(const std::string& fetched);

}  // namespace puzzle
