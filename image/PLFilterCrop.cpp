/*
 * Checks that the rectangle is non-empty and within size limits, then creates the result at the
 * source's depth. It copies only the rows and columns where the rectangle overlaps the source,
 * each at its offset within the result.
 */
#include "image/PLFilterCrop.h"

#include "image/PLBmp.h"
#include "image/PLTextException.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void PLFilterCrop::Run(const PLBmp& source, PLBmp& result) const {
    if (right_ <= left_ || bottom_ <= top_) throw PLTextException(PL_ERRINTERNAL, "The crop rectangle is empty.");
    // The 64-bit arithmetic keeps, for example, right = INT_MAX with left = −1 from overflowing
    // int.
    std::int64_t width = std::int64_t{right_} - left_, height = std::int64_t{bottom_} - top_;
    if (width > PLBmp::kMaxDimension || height > PLBmp::kMaxDimension)
        throw PLTextException(PL_ERRNO_MEMORY, pl_msg::kOutOfMemory);
    result.Create(static_cast<int>(width), static_cast<int>(height), source.GetBitsPerPixel(), source.HasAlpha());
    if (source.GetBitsPerPixel() == 8) result.SetPalette(source.GetPalette());

    // The part of the rectangle that lies inside the source.
    int x0 = std::max(left_, 0), x1 = std::min(right_, source.GetWidth());
    int y0 = std::max(top_, 0), y1 = std::min(bottom_, source.GetHeight());
    // If the rectangle lies wholly outside the source, the result is left as created.
    if (x0 >= x1 || y0 >= y1) return;
    int bytesPerPixel = source.GetBitsPerPixel() / 8;
    std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * bytesPerPixel;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* in = source.GetLineArray()[y] + static_cast<std::size_t>(x0) * bytesPerPixel;
        // The output row is y − top_. With top_ = −3, source row 0 lands in result row 3.
        std::uint8_t* out = result.GetLineArray()[y - top_] + static_cast<std::size_t>(x0 - left_) * bytesPerPixel;
        std::memcpy(out, in, rowBytes);
    }
}
