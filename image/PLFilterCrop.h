#pragma once
// Cuts the rectangle left, top, right, bottom (right and bottom exclusive) out of a bitmap
// into a new bitmap of (right − left) × (bottom − top) pixels with the source's depth,
// palette and alpha flag. Parts of the rectangle outside the source come out as zero bytes.
#include "image/PLFilter.h"

class PLFilterCrop : public PLFilter {
public:
    PLFilterCrop(int left, int top, int right, int bottom) : left_(left), top_(top), right_(right), bottom_(bottom) {}

protected:
    void Run(const PLBmp& source, PLBmp& result) const override;

private:
    int left_, top_, right_, bottom_;
};
