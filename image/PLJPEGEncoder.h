#pragma once
// JPEG writing through libjpeg, for pictures the program stores itself (a fetched puzzle
// picture brought to the board's size). libjpeg's errors come back as PLTextException.
#include <string>

class PLBmp;

namespace pl_jpeg {

// The bitmap (8 bits through its palette, or 32 bits; alpha is dropped) as a baseline JPEG.
std::string Encode(const PLBmp& bmp, int quality = 90);

}  // namespace pl_jpeg
