// libFuzzer target for the picture decoders: any input must decode or raise PLTextException,
// with no access outside a buffer (AddressSanitizer) and no undefined behaviour.
#include "image/PLAnyPicDecoder.h"
#include "image/PLBmp.h"
#include "image/PLTextException.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PLBmp bmp;
    try {
        PLAnyPicDecoder().LoadFromMemory(data, size, &bmp, size % 2 ? 32 : 0);
    } catch (const PLTextException&) {
        return 0;
    }
    // Read the first and the last byte of every row, so that a wrong row pointer shows.
    unsigned sum = 0;
    const int rowBytes = bmp.GetWidth() * (bmp.GetBitsPerPixel() / 8);
    for (int y = 0; y < bmp.GetHeight(); ++y) sum += bmp.GetLineArray()[y][0] + bmp.GetLineArray()[y][rowBytes - 1];
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
