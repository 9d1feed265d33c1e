/*
 * Composites a bitmap over the matching rectangle of the process-wide skin background into a
 * second bitmap owned by the object, and Draw shows that second bitmap. Blend clips the rectangle
 * against the background and copies the background's pixels. It then mixes this bitmap's channels
 * in, weighted by the background's alpha. Rows and columns that fall off the background become
 * zero pixels. The composite is reallocated only when this bitmap's size changes, so repeated
 * Blend calls at one size reuse it.
 */
#include "image/SkinBlendBitmap.h"

#include "image/PLTextException.h"
#include "image/SkinBackground.h"

#include <algorithm>
#include <cstdint>

namespace {

// Weights s by a and c by 255 − a; e.g. s 200, c 100, a 128 gives (25600 + 12700) >> 8 = 149.
inline std::uint8_t Mix(unsigned s, unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((s * a + c * (255 - a)) >> 8);
}

}  // namespace

SkinBlendBitmap::SkinBlendBitmap() = default;

SkinBlendBitmap::~SkinBlendBitmap() { composite_.reset(); }

void SkinBlendBitmap::Blend(int x, int y) {
    const PLDIBSection* background = SkinBackground();
    if (!background || background->IsEmpty() || IsEmpty()) return;
    if (background->GetBitsPerPixel() != 32)
        throw PLTextException(PL_ERRINTERNAL, "The skin background must have 32 bits per pixel.");

    const int width = GetWidth(), height = GetHeight();
    if (!composite_) composite_ = std::make_unique<PLDIBSection>();
    if (composite_->GetWidth() != width || composite_->GetHeight() != height) composite_->Create(width, height, 32);
    composite_->SetHasAlpha(background->HasAlpha());

    // The columns of the rectangle that lie on the background.
    const std::int64_t left64 = std::clamp<std::int64_t>(-std::int64_t{x}, 0, width);
    const int left = static_cast<int>(left64);
    // The column range is worked out in 64 bits so that extreme x cannot overflow; e.g. x = −10
    // and width 50 on a 30-wide background give left 10 and right 40.
    const int right =
        static_cast<int>(std::clamp<std::int64_t>(background->GetWidth() - std::int64_t{x}, left64, width));
    for (int row = 0; row < height; ++row) {
        PLPixel32* c = composite_->GetLine32(row);
        const std::int64_t sourceRow = std::int64_t{y} + row;
        // Rows above or below the background, or a rectangle with no overlapping columns, become
        // all zero pixels.
        if (sourceRow < 0 || sourceRow >= background->GetHeight() || left == right) {
            std::fill(c, c + width, PLPixel32());
            continue;
        }
        const PLPixel32* b = background->GetLine32(static_cast<int>(sourceRow)) + (std::int64_t{x} + left);
        std::fill(c, c + left, PLPixel32());
        std::copy(b, b + (right - left), c + left);
        std::fill(c + right, c + width, PLPixel32());

        if (GetBitsPerPixel() == 32) {
            const PLPixel32* s = GetLine32(row);
            for (int i = left; i < right; ++i) {
                unsigned a = c[i].a;
                if (a == 0) continue;
                c[i].b = Mix(s[i].b, c[i].b, a);
                c[i].g = Mix(s[i].g, c[i].g, a);
                c[i].r = Mix(s[i].r, c[i].r, a);
            }
        } else {
            // An 8-bit bitmap's byte per pixel is used for blue, green and red alike.
            const std::uint8_t* s = GetLineArray()[row];
            for (int i = left; i < right; ++i) {
                unsigned a = c[i].a;
                if (a == 0) continue;
                c[i].b = Mix(s[i], c[i].b, a);
                c[i].g = Mix(s[i], c[i].g, a);
                c[i].r = Mix(s[i], c[i].r, a);
            }
        }
    }
}

void SkinBlendBitmap::Draw(QPainter* painter, int x, int y) const {
    if (composite_) composite_->Draw(painter, x, y);
}
