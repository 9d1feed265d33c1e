#pragma once
// JPEG decoding through libjpeg (the 6b interface). Grey pictures become 8-bit bitmaps with
// a grey palette unless 32 bits are wanted; colour pictures (YCbCr, RGB, CMYK, YCCK) become
// 32-bit bitmaps with alpha 255. libjpeg's errors never end the process: they come back as
// PLTextException, with libjpeg's resources released. Data that ends before the last row
// raises "End of file reached while decoding.\n".
#include "image/PLSizeBound.h"

#include <cstddef>
#include <cstdint>

class PLBmp;

namespace pl_jpeg {

// Decodes into out, which must be empty; bpp 32 asks for 32 bits even for grey pictures.
// out may hold a partial picture after a failure. A picture beyond bound comes out scaled
// down by the smallest of 1/2, 1/4 and 1/8 that fits; one that 1/8 does not fit is refused.
void Decode(const std::uint8_t* data, std::size_t size, PLBmp& out, int bpp, PLSizeBound bound = {});

}  // namespace pl_jpeg
