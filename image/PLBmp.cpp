/*
 * Implements the bitmap's storage: one calloc'ed block of 4-byte-aligned rows, a vector of row
 * pointers into it, a 256-entry palette, and the flags and origin that travel with them. Create
 * and CreateCopy build everything in locals or in a temporary bitmap before touching this one, so
 * a throw leaves it as it was. Ownership passes between bitmaps through Adopt and Clear, which
 * MoveFrom pairs. Every mutator that changes pixels, palette, alpha flag or origin ends by calling
 * the virtual OnStorageChanged, so a subclass sees the finished state.
 */
#include "image/PLBmp.h"

#include "image/PLTextException.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Rounds the row up to a multiple of 4 bytes. Width 3 at 8 bpp gives (3 + 3) & ~3 = 4. Width 5 at
// 32 bpp gives (20 + 3) & ~3 = 20.
int RowBytes(int width, int bpp) { return ((width * (bpp / 8)) + 3) & ~3; }

std::array<PLPixel32, 256> GreyPalette() {
    std::array<PLPixel32, 256> palette;
    for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        palette[i] = PLPixel32(v, v, v);
    }
    return palette;
}

// Only these two depths have storage code; the decoders expand 1- and 4-bit data to 8 bits before
// reaching here.
void CheckDepth(int bpp) {
    if (bpp != 8 && bpp != 32)
        throw PLTextException(PL_ERRFORMAT_NOT_SUPPORTED, "Only 8 and 32 bits per pixel are supported.");
}

}  // namespace

void PLBmp::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

PLBmp::PLBmp() = default;

PLBmp::~PLBmp() = default;

// The product is taken in 64 bits. kMaxPixels is 16,777,216, so 16384 × 1024 passes but 16384 ×
// 1025 is refused, even though both sides are within kMaxDimension.
void PLBmp::CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) throw PLTextException(PL_ERRINTERNAL, "A bitmap needs a positive width and height.");
    if (width > kMaxDimension || height > kMaxDimension || std::int64_t{width} * height > kMaxPixels)
        throw PLTextException(PL_ERRNO_MEMORY, pl_msg::kOutOfMemory);
}

// All checks and the allocation happen before the first member is assigned, so any throw leaves
// the bitmap untouched.
void PLBmp::Create(int width, int height, int bitsPerPixel, bool hasAlpha) {
    CheckDepth(bitsPerPixel);
    CheckSize(width, height);

    int stride = RowBytes(width, bitsPerPixel);
    // calloc zero-fills, which gives every new bitmap black pixels with alpha 0, or palette index
    // 0.
    auto* bits = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(stride) * height, 1));
    if (!bits) throw PLTextException(PL_ERRNO_MEMORY, pl_msg::kOutOfMemory);
    std::unique_ptr<std::uint8_t, FreeDeleter> owned(bits);
    std::vector<std::uint8_t*> lines(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) lines[y] = bits + static_cast<std::size_t>(stride) * y;

    pixels_ = std::move(owned);
    lines_ = std::move(lines);
    width_ = width;
    height_ = height;
    bpp_ = bitsPerPixel;
    stride_ = stride;
    // An 8-bit bitmap never carries the alpha flag, whatever the caller passes.
    hasAlpha_ = hasAlpha && bitsPerPixel == 32;
    palette_ = GreyPalette();
    origin_ = {};
    // Notified last, after every field holds the new state.
    OnStorageChanged();
}

// An empty source empties this bitmap instead of raising an error.
void PLBmp::CreateCopy(const PLBmp& src, int bitsPerPixel) {
    if (src.IsEmpty()) {
        Free();
        return;
    }
    int bpp = bitsPerPixel == 0 ? src.bpp_ : bitsPerPixel;
    CheckDepth(bpp);
    // Only the palette lookup from 8 to 32 bits is implemented, so reducing colours is refused
    // before anything is allocated.
    if (bpp == 8 && src.bpp_ == 32)
        throw PLTextException(PL_ERRFORMAT_NOT_SUPPORTED, "Conversion to 8 bits per pixel is not supported.");

    PLBmp copy;
    copy.Create(src.width_, src.height_, bpp, src.hasAlpha_);
    if (bpp == src.bpp_) {
        copy.palette_ = src.palette_;
        copy.origin_ = src.origin_;
        // The rows sit back to back in one allocation, and both bitmaps share width and depth and
        // therefore stride. So one memcpy of stride × height bytes copies every row.
        std::memcpy(copy.lines_[0], src.lines_[0], static_cast<std::size_t>(src.stride_) * src.height_);
    } else {  // 8 → 32 through the palette
        for (int y = 0; y < src.height_; ++y) {
            const std::uint8_t* in = src.lines_[y];
            PLPixel32* out = copy.GetLine32(y);
            for (int x = 0; x < src.width_; ++x) {
                // Each index picks its palette colour, and alpha is forced to 255 whatever the
                // palette entry holds, so converted pictures are opaque.
                out[x] = src.palette_[in[x]];
                out[x].a = 255;
            }
        }
    }
    // Building in a temporary first is what allows src to be this very bitmap.
    MoveFrom(copy);
}

void PLBmp::MoveFrom(PLBmp& src) {
    // Without this check, Clear would wipe the pixels just adopted.
    if (&src == this) return;
    Adopt(src);
    // src is emptied and told first, then this bitmap is told, so both observers see the final
    // state.
    src.Clear();
    src.OnStorageChanged();
    OnStorageChanged();
}

void PLBmp::Free() {
    // Freeing an empty bitmap sends no notification.
    if (IsEmpty()) return;
    Clear();
    OnStorageChanged();
}

// Moves the pixel block and row pointers and copies the palette array; nothing is notified here,
// and MoveFrom does that.
void PLBmp::Adopt(PLBmp& src) {
    pixels_ = std::move(src.pixels_);
    lines_ = std::move(src.lines_);
    palette_ = src.palette_;
    width_ = src.width_;
    height_ = src.height_;
    bpp_ = src.bpp_;
    stride_ = src.stride_;
    hasAlpha_ = src.hasAlpha_;
    origin_ = src.origin_;
}

// The palette is kept as it was; only pixels, sizes, flags and origin are reset.
void PLBmp::Clear() {
    pixels_.reset();
    lines_.clear();
    width_ = height_ = bpp_ = stride_ = 0;
    hasAlpha_ = false;
    origin_ = {};
}

void PLBmp::SetOrigin(const ResourceOrigin& origin) {
    // An empty bitmap keeps the default origin (id 0), so an origin is recorded only together with
    // pixels.
    origin_ = IsEmpty() ? ResourceOrigin{} : origin;
    OnStorageChanged();
}

void PLBmp::SetHasAlpha(bool hasAlpha) {
    // Alpha can be set only on a 32-bit bitmap. An unchanged flag returns early without a
    // notification.
    hasAlpha = hasAlpha && bpp_ == 32;
    if (hasAlpha == hasAlpha_) return;
    hasAlpha_ = hasAlpha;
    OnStorageChanged();
}

void PLBmp::SetPalette(const PLPixel32* entries, int count) {
    if (count < 0 || count > 256) throw PLTextException(PL_ERRINTERNAL, "A palette has at most 256 entries.");
    // Only the first count entries are replaced; the rest keep their earlier colours.
    std::copy(entries, entries + count, palette_.begin());
    origin_ = {};
    OnStorageChanged();
}

void PLBmp::SetPaletteEntry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (index < 0 || index > 255) throw PLTextException(PL_ERRINTERNAL, "Palette index out of range.");
    palette_[index] = PLPixel32(r, g, b, a);
    origin_ = {};
    OnStorageChanged();
}

void PLBmp::SetGrayPalette() {
    palette_ = GreyPalette();
    origin_ = {};
    OnStorageChanged();
}

void PLBmp::SetAlphaChannel(const PLBmp* mask) {
    if (!mask || bpp_ != 32 || mask->bpp_ != 8 || mask->width_ != width_ || mask->height_ != height_)
        throw PLTextException(PL_ERRINTERNAL, "The alpha mask must be an 8-bit bitmap of the same size.");
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* in = mask->lines_[y];
        PLPixel32* out = GetLine32(y);
        for (int x = 0; x < width_; ++x) out[x].a = in[x];
    }
    SetHasAlpha(true);
}
