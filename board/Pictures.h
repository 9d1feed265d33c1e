#pragma once
// Decoding the board's pictures from the resources.
#include "image/PLDIBSection.h"

#include <string>

namespace board {

// False (and the target untouched) when the picture cannot be decoded; the reason goes to `error`.
bool LoadPicture(int id, PLDIBSection& target, int bpp = 32, std::string* error = nullptr);

}  // namespace board
