#pragma once
// Windows BMP decoding, our own code: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8,
// bit-field masks, bottom-up and top-down rows, the OS/2 core header. Pictures of up to
// 8 bits become 8-bit bitmaps with their palette; the others become 32-bit bitmaps.
//
// Every read is checked against the data, whatever the header claims: a wrong header raises
// "Bitmap decoder: This isn't a bitmap.", data that ends early "End of file reached while
// decoding.\n", a picture beyond the size limits "Out of memory creating bitmap.".
#include "image/PLSizeBound.h"

#include <cstddef>
#include <cstdint>

class PLBmp;

namespace pl_bmp {

// Decodes into out, which must be empty; out may hold a partial picture after a failure.
// A picture beyond bound raises "The picture is larger than it may be." before decoding.
void Decode(const std::uint8_t* data, std::size_t size, PLBmp& out, PLSizeBound bound = {});

}  // namespace pl_bmp
