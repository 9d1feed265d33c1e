#pragma once
// A bitmap composited over a rectangle of the skin background (SkinBackground()). Blend
// builds the composite: the background under the bitmap's rectangle, with the bitmap mixed
// in by the background's alpha. Draw shows the composite, not the bitmap itself, and draws
// nothing before the first Blend.
//
// Usage for a text strip: crop the skin background at the strip's rectangle into a
// SkinBlendBitmap, paint the text into GetHandle(), Blend at the strip's position, Draw there.
#include "image/PLDIBSection.h"

#include <memory>

class SkinBlendBitmap : public PLDIBSection {
public:
    SkinBlendBitmap();
    ~SkinBlendBitmap() override;  // the composite goes first

    // Composites this bitmap onto the background rectangle with top-left corner (x, y) and
    // this bitmap's size. With a = the background pixel's alpha and s = this bitmap's pixel
    // (its one byte for all three channels when it has 8 bits), each of blue, green and red
    // becomes (s × a + c × (255 − a)) >> 8; alpha 0 leaves the background pixel as it is.
    // The composite keeps the background's alpha bytes; background outside its bounds
    // counts as zero bytes. Does nothing while there is no background or this bitmap is empty.
    void Blend(int x, int y);

    void Draw(QPainter* painter, int x, int y) const override;

    // The composite: null until the first Blend.
    const PLDIBSection* GetComposite() const { return composite_.get(); }

private:
    std::unique_ptr<PLDIBSection> composite_;
};
