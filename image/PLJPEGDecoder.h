#pragma once
// JPEG decoding through libjpeg (the 6b interface). Grey pictures become 8-bit bitmaps with
// a grey palette unless 32 bits are wanted; colour pictures (YCbCr, RGB, CMYK, YCCK) become
// 32-bit bitmaps with alpha 255. libjpeg's errors never end the process: they come back as
// PLTextException, with libjpeg's resources released. Data that ends before the last row
// raises "End of file reached while decoding.\n".
#include <cstddef>
#include <cstdint>

class PLBmp;

namespace pl_jpeg {

// Decodes into out, which must be empty; bpp 32 asks for 32 bits even for grey pictures.
// out may hold a partial picture after a failure.
void Decode(const std::uint8_t* data, std::size_t size, PLBmp& out, int bpp);

}  // namespace pl_jpeg
