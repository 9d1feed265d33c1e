#pragma once
// Resizes to new width × new height by bilinear interpolation: each output pixel comes from
// the two-by-two neighbourhood of source pixels around its centre, weighted by distance
// (8-bit weights). All four channels are interpolated. The result has 32 bits per pixel; an
// 8-bit source is read through its palette.
#include "image/PLFilter.h"

class PLFilterResizeBilinear : public PLFilter {
public:
    PLFilterResizeBilinear(int newWidth, int newHeight) : width_(newWidth), height_(newHeight) {}

protected:
    void Run(const PLBmp& source, PLBmp& result) const override;

private:
    int width_, height_;
};
